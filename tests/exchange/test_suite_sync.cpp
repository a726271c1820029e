// The synchronisation from the business suite on a real data file with rows
// in the suite's tables: which number a person is copied under, what a copy
// carries and keeps, which copies go, how the bar moves, and a failing source
// that leaves every contact as it was.
#include "contacts/contact_editing_logic.h"
#include "exchange/suite_sync.h"
#include "exchange/suite_sync_settings.h"
#include "session/session_state.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/ole_date.h"
#include "support/test_environment.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
// The variants are bound as they come: a default QVariant() goes in as SQL NULL, while
// QStringLiteral("") stays an empty text. aCopyCarriesTheDescribedColumns relies on being able to
// write both.
void addSupplier(const QVariant& name, const QVariant& company, const QVariant& tel, const QVariant& handtel,
                 const QVariant& addr = QStringLiteral("供应商地址"))
{
    runQuery(QStringLiteral("INSERT INTO KTrademan (Name, Company, Tel, Handtel, addr) VALUES (?, ?, ?, ?, ?)"),
             {name, company, tel, handtel, addr});
}

// The arguments do not follow the column order: the two numbers come before the address here, and
// the list below puts the address back in front of c_tel for c_dz. Without handtel the column gets
// NULL.
void addCustomer(const QVariant& name, const QVariant& company, const QVariant& tel, const QVariant& handtel = {},
                 const QVariant& address = QStringLiteral("客户地址"))
{
    runQuery(
        QStringLiteral("INSERT INTO KCustomer (c_name, c_company, c_dz, c_tel, HANDTEL) VALUES (?, ?, ?, ?, ?)"),
        {name, company, address, tel, handtel});
}

// Takes a single number because the branch customer is tried under c_tel alone; company and
// address are fixed since no test looks at them.
void addBranchCustomer(const QVariant& name, const QVariant& tel)
{
    runQuery(QStringLiteral("INSERT INTO KCust (c_name, c_company, c_dz, c_tel) VALUES (?, ?, ?, ?)"),
             {name, QStringLiteral("分店客户公司"), QStringLiteral("分店地址"), tel});
}

// The table name goes in through arg() because SQL cannot bind an identifier; the values stay
// bound. The birthday is an OLE date number or NULL, and the kind is the text that a copy later
// shows as its company.
void addMember(const QString& table, const QVariant& name, const QVariant& tel, const QVariant& birthday = {},
               const QVariant& kind = QStringLiteral("金卡"))
{
    runQuery(
        QStringLiteral("INSERT INTO %1 (Ck_name, Tel, Addr, HYKLX, BIRTHDAY) VALUES (?, ?, ?, ?, ?)").arg(table),
        {name, tel, QStringLiteral("会员地址"), kind, birthday});
}

// The birthday is a text here, unlike the number a member has, so that a test can show that it
// does not reach the contact.
void addEmployee(const QString& table, const QVariant& name, const QVariant& phone)
{
    runQuery(QStringLiteral("INSERT INTO %1 (emp_name, address, phone, gz_bm, birthday) VALUES (?, ?, ?, 3, ?)")
                 .arg(table),
             {name, QStringLiteral("员工地址"), phone, QStringLiteral("1980-01-01")});
}

// The progress box as the run drives it: each source's rows between the
// opening and the closing of its box.
struct RecordedProgress final : SuiteSyncProgress {
    // One entry per opened box, in opening order. The source itself is not stored, so an index
    // means a source only as long as the run opens the boxes in its usual order.
    QList<int> stepsPerSource;
    // Boxes open at this moment: 1 while rows are being read, and 0 again after the run, whether
    // it succeeded or failed.
    int open = 0;
    void beginSource(SuiteSource) override
    {
        // The entry is added before the first row is read, so a source without rows still leaves a
        // 0 in the list.
        ++open;
        stepsPerSource << 0;
    }
    void step() override
    {
        // A failed QVERIFY returns from step() alone: the test is marked as failed and the step is
        // not counted, but the run goes on.
        QVERIFY(open == 1);
        ++stepsPerSource.last();
    }
    void endSource() override { --open; }
};

// For tests that look only at the result and the contacts: the recorded progress is dropped on
// return. A test that checks the boxes calls RunSuiteSync with its own RecordedProgress.
SuiteSyncResult run(SuiteModule module = SuiteModule::Standard)
{
    RecordedProgress progress;
    return RunSuiteSync(module, progress);
}

// Every contact with this number, in id order.
std::vector<Contact> withNumber(const QString& number)
{
    // The stored text is compared exactly, so 013900000004 and 13900000004 are two different
    // numbers here. Own contacts are found as well as copies.
    std::vector<Contact> found;
    for (const Contact& c : ContactTable::all())
        if (c.mobile == number)
            found.push_back(c);
    return found;
}

// None and several are both errors, so each use also checks that a number was not copied twice. It
// throws because the QVERIFY macros return without a value and so cannot be used in a function
// that returns a Contact.
Contact onlyWithNumber(const QString& number)
{
    const std::vector<Contact> found = withNumber(number);
    if (found.size() != 1)
        throw std::runtime_error("not exactly one contact with the number");
    return found.front();
}

// Returns the new id, so a test can look the contact up again without relying on a number or name
// that a run may have changed.
qint64 ownContact(const QString& name, const QString& mobile)
{
    Contact c;
    c.name = name;
    c.mobile = mobile;
    // Origin 0 stands for the user's own contact; copies carry 1 to 4, the number of their source.
    c.origin = 0;
    c.groupPath = QStringLiteral("朋友\\");
    c.creator = QStringLiteral("管理员");
    return ContactTable::insert(c);
}
} // namespace

// The insert helpers take no connection, so each test that writes rows builds its TestEnvironment
// before the first of them. Only the stepper test works without one.
class TestSuiteSync : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // "first" goes into Tel, c_tel or phone, whichever the table has; "second" goes into Handtel
    // or HANDTEL and is used for KTrademan and KCustomer only. The first acceptable number wins:
    // for 0571-88886666 and 13900000001 the desk number is passed over and the second one is
    // written.
    void eachSourceTriesItsNumbersInOrder_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("written"); // empty: no contact
        // clang-format off
        QTest::newRow("supplier desk then mobile")     << "连主" << "KTrademan" << "0571-88886666"  << "13900000001" << "13900000001";
        // Both numbers are acceptable, so this row fixes the order: the second must not replace
        // the first.
        QTest::newRow("supplier mobile first")         << "连主" << "KTrademan" << "13900000002"    << "13900000003" << "13900000002";
        // The blanks around the number go, the leading 0 stays: 12 digits are accepted when the
        // first is a 0 and the rest is an 11-digit number starting with 1.
        QTest::newRow("supplier leading 0 kept")       << "连主" << "KTrademan" << " 013900000004 " << ""            << "013900000004";
        // One digit too few and one too many: 10 digits, then 12 digits that do not start with 0.
        // Neither may be cut or filled up to fit.
        QTest::newRow("supplier neither valid")        << "连主" << "KTrademan" << "1390000000"     << "139000000051" << "";
        QTest::newRow("supplier desk, blank second")   << "连主" << "KTrademan" << "88886666"       << "   "          << "";
        QTest::newRow("customer desk then HANDTEL")    << "连主" << "KCustomer" << "88886666"       << "13900000006" << "13900000006";
        // A second edition name that reads KCustomer, here with an empty first number instead of a
        // desk number.
        QTest::newRow("customer only HANDTEL")         << "财务" << "KCustomer" << ""               << "13900000007" << "13900000007";
        QTest::newRow("branch customer c_tel")         << "连分" << "KCust"     << "13900000008"    << ""            << "13900000008";
        QTest::newRow("branch customer desk c_tel")    << "连分" << "KCust"     << "88886666"       << ""            << "";
        // The counterpart to the leading 0 case: also 12 digits, but starting with 1, so no copy
        // is made.
        QTest::newRow("member 12 digits")              << "连主" << "KHy_cust"  << "139000000091"   << ""            << "";
        // The length of 11 is right and only the first digit is wrong, so a check of the length
        // alone would let it through.
        QTest::newRow("member not starting with 1")    << "连主" << "KHy_cust"  << "23900000009"    << ""            << "";
        QTest::newRow("member valid")                  << "连主" << "KHy_cust"  << "13900000010"    << ""            << "13900000010";
        QTest::newRow("branch member")                 << "连分" << "Hy_cust"   << "13900000011"    << ""            << "13900000011";
        // The name is written kEmploee here and kemploee in other tests; both reach the same table
        // because SQLite ignores case in table names.
        QTest::newRow("employee valid")                << "POS"  << "kEmploee"  << "013900000012"   << ""            << "013900000012";
        QTest::newRow("branch employee")               << "连分" << "Emploee"   << "13900000013"    << ""            << "13900000013";
        // clang-format on
    }
    // Writes one person into the table under test, adds the same person to KCust and KCustomer
    // under two marker numbers, and then tells the copies apart by number. All rows use the same
    // name, so the name alone would not show which table a copy came from.
    void eachSourceTriesItsNumbersInOrder()
    {
        QFETCH(QString, edition);
        QFETCH(QString, source);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, written);
        TestEnvironment env;
        const QString name = QStringLiteral("某人");
        // The order of the branches matters little, but the last one takes every name not matched
        // before it: a new source needs its own branch or its rows land in addEmployee. The suffix
        // test covers both KHy_cust and Hy_cust.
        if (source == QStringLiteral("KTrademan"))
            addSupplier(name, QStringLiteral("公司"), first, second);
        else if (source == QStringLiteral("KCustomer"))
            addCustomer(name, QStringLiteral("公司"), first, second);
        else if (source == QStringLiteral("KCust"))
            addBranchCustomer(name, first);
        else if (source.endsWith(QStringLiteral("Hy_cust")))
            addMember(source, name, first);
        else
            addEmployee(source, name, first);
        // The other edition's tables hold the same person under another number:
        // a run reads its own edition's tables only.
        addBranchCustomer(name, QStringLiteral("13811111111"));
        addCustomer(name, QString(), QStringLiteral("13822222222"));

        const SuiteSyncResult result = run(suiteModuleFor(edition));
        QVERIFY2(result.succeeded, qPrintable(result.errorText));
        // The marker numbers are left out of the count, since one of the two is copied in each run
        // and would otherwise make every expected count one too high.
        std::vector<Contact> copies;
        for (const Contact& c : ContactTable::all())
            if (c.name == name && c.mobile != QStringLiteral("13811111111") &&
                c.mobile != QStringLiteral("13822222222"))
                copies.push_back(c);
        // Both sides are size_t because QCOMPARE wants the same type on both. An empty "written"
        // means that the person must not be copied at all, not that a copy without a number
        // appears.
        QCOMPARE(copies.size(), written.isEmpty() ? size_t(0) : size_t(1));
        if (!written.isEmpty())
            QCOMPARE(copies.front().mobile, written);
        // Of the editions listed, only 连分 reads KCust; the others read KCustomer. So exactly one
        // marker number must appear, which also proves that the run did read something when no
        // copy is expected.
        const bool branch = edition == QStringLiteral("连分");
        QCOMPARE(withNumber(QStringLiteral("13811111111")).size(), size_t(branch ? 1 : 0));
        QCOMPARE(withNumber(QStringLiteral("13822222222")).size(), size_t(branch ? 0 : 1));
    }

    void aCopyCarriesTheDescribedColumns()
    {
        TestEnvironment env;
        // NULL as company here and an empty text in the next supplier: both must end up as a
        // single space.
        addSupplier(QStringLiteral("张三"), QVariant(), QStringLiteral("13900000001"), QVariant(),
                    QStringLiteral("杭州"));
        addSupplier(QStringLiteral("李四"), QStringLiteral(""), QStringLiteral("13900000002"), QVariant());
        // Everything but the number is NULL. The row is still copied, since the number alone
        // decides, and each missing text becomes empty.
        addCustomer(QVariant(), QVariant(), QStringLiteral("13900000003"), QVariant(), QVariant());
        addCustomer(QStringLiteral("王五"), QStringLiteral("青禾公司"), QStringLiteral("13900000004"));
        // Kept in a variable so that the copy can be compared with the very same double that was
        // stored.
        const double birthday = OleDate::fromDate(QDate(1980, 5, 1));
        addMember(QStringLiteral("KHy_cust"), QStringLiteral("赵六"), QStringLiteral("13900000005"), birthday);
        addEmployee(QStringLiteral("kemploee"), QStringLiteral("钱七"), QStringLiteral("13900000006"));

        const SuiteSyncResult result = run();
        QVERIFY2(result.succeeded, qPrintable(result.errorText));
        // The counts are kept per source, so the two suppliers do not mix with the two customers.
        QCOMPARE(result.of(SuiteSource::Suppliers).read, 2);
        QCOMPARE(result.of(SuiteSource::Suppliers).written, 2);
        QCOMPARE(result.of(SuiteSource::Customers).written, 2);

        const Contact supplier = onlyWithNumber(QStringLiteral("13900000001"));
        QCOMPARE(supplier.name, QStringLiteral("张三"));
        QCOMPARE(supplier.company, QStringLiteral(" ")); // a supplier without company
        QCOMPARE(supplier.address, QStringLiteral("杭州"));
        QCOMPARE(supplier.origin, std::optional<int>(1));
        // The code is made of the pinyin initials: 张三, Zhang San, gives ZS.
        QCOMPARE(supplier.nameCode, QStringLiteral("ZS"));
        // The company is a single space, which yields no code letters.
        QCOMPARE(supplier.companyCode, QString());
        QVERIFY(!supplier.deleteMark);
        QVERIFY(!supplier.isPrivate);
        QVERIFY(!supplier.birthday);
        QCOMPARE(onlyWithNumber(QStringLiteral("13900000002")).company, QStringLiteral(" "));

        const Contact nameless = onlyWithNumber(QStringLiteral("13900000003"));
        QCOMPARE(nameless.name, QString());
        QCOMPARE(nameless.company, QString()); // a customer without company: empty
        QCOMPARE(nameless.address, QString());
        QCOMPARE(nameless.nameCode, QString());
        const Contact customer = onlyWithNumber(QStringLiteral("13900000004"));
        // One letter per character: 青禾公司, Qing He Gong Si, gives QHGS.
        QCOMPARE(customer.companyCode, QStringLiteral("QHGS"));
        QCOMPARE(customer.origin, std::optional<int>(2));

        const Contact member = onlyWithNumber(QStringLiteral("13900000005"));
        QCOMPARE(member.company, QStringLiteral("金卡")); // HYKLX
        // The code follows the text that was put into company, not a company of the member's own:
        // 金卡, Jin Ka, gives JK.
        QCOMPARE(member.companyCode, QStringLiteral("JK"));
        QCOMPARE(member.birthday, std::optional<double>(birthday));
        QCOMPARE(member.origin, std::optional<int>(3));

        const Contact employee = onlyWithNumber(QStringLiteral("13900000006"));
        QCOMPARE(employee.company, QString());
        QCOMPARE(employee.address, QStringLiteral("员工地址"));
        QVERIFY(!employee.birthday); // the employee's birthday text is not copied
        QCOMPARE(employee.origin, std::optional<int>(4));
    }

    // Fills as many fields of an own contact as possible and then lets a customer with the same
    // number arrive, so that each field shows whether the run overwrites it or leaves it.
    void anOwnContactIsTakenOverAndKeepsTheRest()
    {
        TestEnvironment env;
        Contact own;
        own.name = QStringLiteral("老客户");
        own.company = QStringLiteral("旧公司");
        own.mobile = QStringLiteral("13900000001");
        own.groupPath = QStringLiteral("客户\\华北\\");
        own.remark = QStringLiteral("备注");
        own.tel = QStringLiteral("88886666");
        own.creator = QStringLiteral("管理员");
        // Set to true so that the run has something to change; with false the check on isPrivate
        // below would prove nothing.
        own.isPrivate = true;
        own.lastDate = 46000;
        own.birthday = 30000;
        own.email = QStringLiteral("a@b.cn");
        own.changeMark = 46001.5;
        own.origin = 0;
        // The id is stored back into the contact, because the comparison below covers the whole
        // contact and the id must stay the same too.
        own.id = ContactTable::insert(own);
        addCustomer(QStringLiteral("新名"), QStringLiteral("新公司"), QStringLiteral("13900000001"));

        QVERIFY(run().succeeded);
        // Starts from the old contact and lists only what the run may change. A field that the run
        // newly overwrites makes the comparison fail until it is added here on purpose.
        Contact expected = own;
        expected.name = QStringLiteral("新名");
        expected.company = QStringLiteral("新公司");
        expected.address = QStringLiteral("客户地址");
        expected.origin = 2;
        expected.isPrivate = false;
        // Both codes are made anew from the new texts: 新名 gives XM and 新公司 gives XGS. The contact
        // had no codes set before.
        expected.nameCode = QStringLiteral("XM");
        expected.companyCode = QStringLiteral("XGS");
        QCOMPARE(ContactTable::find(own.id).value(), expected);
        // The editor now refuses it.
        QVERIFY(isSuiteContact(expected));

        // A member without birthday leaves the contact's birthday alone.
        addMember(QStringLiteral("KHy_cust"), QStringLiteral("新名"), QStringLiteral("13900000001"));
        // The customer row is still there, so this run writes the contact twice, first as customer
        // and then as member. The member's birthday is NULL and must not wipe out the 30000.
        QVERIFY(run().succeeded);
        QCOMPARE(ContactTable::find(own.id)->birthday, std::optional<double>(30000));
        QCOMPARE(ContactTable::find(own.id)->origin, std::optional<int>(3));
    }

    // Several rows share one number. Within a source the later row wins, here 客户丙 over 客户乙, and
    // between sources the later source wins, in the order supplier, customer, member, employee.
    void theLastSourceReadWins()
    {
        TestEnvironment env;
        const QString number = QStringLiteral("13900000001");
        addSupplier(QStringLiteral("供应商甲"), QStringLiteral("甲公司"), number, QVariant());
        addCustomer(QStringLiteral("客户乙"), QStringLiteral("乙公司"), number);
        addCustomer(QStringLiteral("客户丙"), QStringLiteral("丙公司"), number);
        QVERIFY(run().succeeded);
        // onlyWithNumber also shows that the three rows ended in one contact and not in three.
        Contact copy = onlyWithNumber(number);
        QCOMPARE(copy.name, QStringLiteral("客户丙"));
        QCOMPARE(copy.origin, std::optional<int>(2));

        addMember(QStringLiteral("KHy_cust"), QStringLiteral("会员丁"), number);
        addEmployee(QStringLiteral("kemploee"), QStringLiteral("员工戊"), number);
        const SuiteSyncResult result = run();
        QVERIFY(result.succeeded);
        // The contact passes from customer to employee within this run. It changes its source but
        // not its number, so it must not count as a deleted copy.
        QCOMPARE(result.deleted, 0);
        copy = onlyWithNumber(number);
        QCOMPARE(copy.name, QStringLiteral("员工戊"));
        // An employee brings no company, and neither 丙公司 nor the member's 金卡 may be left over from
        // the rows written before.
        QCOMPARE(copy.company, QString());
        QCOMPARE(copy.origin, std::optional<int>(4));
    }

    // Three copies lose their row's number in three ways: the row is deleted, its number changes,
    // and its number becomes unusable. One customer and two own contacts have to survive.
    void copiesWhoseRowsVanishedGoAtTheNextRun()
    {
        TestEnvironment env;
        addCustomer(QStringLiteral("留下"), QStringLiteral("公司"), QStringLiteral("13900000001"));
        addCustomer(QStringLiteral("离开"), QStringLiteral("公司"), QStringLiteral("13900000002"));
        addCustomer(QStringLiteral("换号"), QStringLiteral("公司"), QStringLiteral("13900000003"));
        addEmployee(QStringLiteral("kemploee"), QStringLiteral("坏号"), QStringLiteral("13900000004"));
        const qint64 own = ownContact(QStringLiteral("自己的"), QStringLiteral("13900000009"));
        // An own contact that somehow carries the delete mark is still no copy.
        Contact marked;
        marked.name = QStringLiteral("带标记");
        marked.mobile = QStringLiteral("13900000008");
        marked.deleteMark = true;
        const qint64 markedOwn = ContactTable::insert(marked);
        QVERIFY(run().succeeded);
        // Three customers, one employee and the two own contacts.
        QCOMPARE(ContactTable::count(), qint64(6));
        // The id is remembered to show later that a copy is updated in place rather than deleted
        // and inserted again, which would break whatever refers to the id.
        const qint64 kept = onlyWithNumber(QStringLiteral("13900000001")).id;

        runQuery(QStringLiteral("DELETE FROM KCustomer WHERE c_name = ?"), {QStringLiteral("离开")});
        runQuery(QStringLiteral("UPDATE KCustomer SET c_tel = '13900000013' WHERE c_name = ?"),
                 {QStringLiteral("换号")});
        runQuery(QStringLiteral("UPDATE kemploee SET phone = '8888' WHERE emp_name = ?"),
                 {QStringLiteral("坏号")});
        const SuiteSyncResult result = run();
        QVERIFY(result.succeeded);
        // The deleted customer's copy, the copy under the old number 13900000003, and the
        // employee's copy. The customer whose number changed counts here too, since the new number
        // gets a contact of its own.
        QCOMPARE(result.deleted, 3);
        // The row counts as read although 8888 is no mobile number; only "written" leaves it out.
        QCOMPARE(result.of(SuiteSource::Employees).read, 1);
        QCOMPARE(result.of(SuiteSource::Employees).written, 0);
        QVERIFY(withNumber(QStringLiteral("13900000002")).empty());
        QVERIFY(withNumber(QStringLiteral("13900000003")).empty());
        QVERIFY(withNumber(QStringLiteral("13900000004")).empty());
        QCOMPARE(onlyWithNumber(QStringLiteral("13900000013")).name, QStringLiteral("换号"));
        QCOMPARE(onlyWithNumber(QStringLiteral("13900000001")).id, kept);
        QVERIFY(ContactTable::find(own));
        QVERIFY(ContactTable::find(markedOwn));
        // Six before, three deleted, one added under 13900000013: 6 - 3 + 1 = 4.
        QCOMPARE(ContactTable::count(), qint64(4));
    }

    // For an interval N the first step comes after row N + 2 and the next ones every N + 1 rows.
    // With N = 2 this gives 4, 7, 10, with N = 4 it gives 6, 11, 16. The expected values fit N =
    // rows / 100 rounded down, but at least 1, hence the pair 199 and 200 on both sides of a
    // change.
    void theBarStepsAfterTheThirdRowAndEverySecondOne_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("stepsAfter");
        // clang-format off
        QTest::newRow("1 row")    << 1   << QList<int>{};
        // The last count without any step: the first step needs a third row even at the smallest
        // interval.
        QTest::newRow("2 rows")   << 2   << QList<int>{};
        QTest::newRow("3 rows")   << 3   << QList<int>{3};
        QTest::newRow("6 rows")   << 6   << QList<int>{3, 5};
        QTest::newRow("199 rows") << 199 << QList<int>{3, 5, 7};           // the first three steps
        QTest::newRow("200 rows") << 200 << QList<int>{4, 7, 10};          // N = 2
        QTest::newRow("450 rows") << 450 << QList<int>{6, 11, 16};         // N = 4
        // clang-format on
    }
    void theBarStepsAfterTheThirdRowAndEverySecondOne()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, stepsAfter);
        // The stepper gets the row total up front, as the interval depends on it.
        SuiteSyncStepper stepper(rows);
        QList<int> steps;
        // afterRow() stands first in the condition, so it is still called for the rows that follow
        // the third recorded step.
        for (int row = 1; row <= rows; ++row)
            if (stepper.afterRow() && steps.size() < 3)
                steps << row;
        QCOMPARE(steps, stepsAfter);
    }

    void eachSourceHasItsOwnBox()
    {
        TestEnvironment env;
        // Five suppliers whose number 8888 is not acceptable: they produce no contact but are read
        // like any other row.
        for (int i = 0; i < 5; ++i)
            addSupplier(QStringLiteral("供应商"), QStringLiteral("公司"), QStringLiteral("8888"), QVariant());
        addMember(QStringLiteral("KHy_cust"), QStringLiteral("会员"), QStringLiteral("13900000001"));
        RecordedProgress progress;
        QVERIFY(RunSuiteSync(SuiteModule::Standard, progress).succeeded);
        // Rows without a mobile number move the bar too.
        QCOMPARE(progress.stepsPerSource, (QList<int>{2, 0, 0, 0}));
        QCOMPARE(progress.open, 0);
    }

    // Moves the setting from nothing to a separate file, to the data file itself, back to the
    // separate file, and then changes the edition. Each file holds people under other numbers, so
    // the contacts show which file a run has read.
    void theBranchStoreReadsItsMembersAndEmployeesWhereTheSettingSays()
    {
        TestEnvironment env;
        addMember(QStringLiteral("Hy_cust"), QStringLiteral("数据文件会员"), QStringLiteral("13900000001"));
        addEmployee(QStringLiteral("Emploee"), QStringLiteral("数据文件员工"), QStringLiteral("13900000002"));
        QVERIFY(run(SuiteModule::BranchStore).succeeded);
        QCOMPARE(onlyWithNumber(QStringLiteral("13900000001")).origin, std::optional<int>(3));
        QCOMPARE(onlyWithNumber(QStringLiteral("13900000002")).origin, std::optional<int>(4));

        // The suite's own file, named relative to the program folder.
        const QString suiteFile = env.programFile(QStringLiteral("busidata.db"));
        // Creates the file with the tables a data file has, so Hy_cust and Emploee exist in it and
        // only the rows are missing.
        Database::createDataFile(suiteFile);
        {
            // The inner block is needed: the database object and the query must be gone before
            // removeDatabase(), or Qt warns that the connection is still in use.
            QSqlDatabase suite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("suite"));
            suite.setDatabaseName(suiteFile);
            QVERIFY(suite.open());
            QSqlQuery q(suite);
            QVERIFY(q.exec(QStringLiteral("INSERT INTO Hy_cust (Ck_name, Tel, HYKLX, BIRTHDAY) "
                                          "VALUES ('文件会员', '13900000003', '银卡', 30000)")));
            QVERIFY(q.exec(
                QStringLiteral("INSERT INTO Emploee (emp_name, phone) VALUES ('文件员工', '13900000004')")));
            // The rows must be complete in the file and the connection closed before the run opens
            // the same file in its own way.
            suite.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("suite"));
        Settings::setSuiteDataFile(QStringLiteral("busidata.db"));

        const SuiteSyncResult result = run(SuiteModule::BranchStore);
        QVERIFY2(result.succeeded, qPrintable(result.errorText));
        // The member and the employee copied from the data file: their rows still exist, but not
        // in the file now read.
        QCOMPARE(result.deleted, 2);
        QVERIFY(withNumber(QStringLiteral("13900000001")).empty());
        QCOMPARE(onlyWithNumber(QStringLiteral("13900000003")).company, QStringLiteral("银卡"));
        QCOMPARE(onlyWithNumber(QStringLiteral("13900000003")).birthday, std::optional<double>(30000));
        QCOMPARE(onlyWithNumber(QStringLiteral("13900000004")).name, QStringLiteral("文件员工"));
        // The data file itself named there is read as itself.
        Settings::setSuiteDataFile(env.dataFile());
        // Brings 13900000001 back, so naming the data file has the same effect here as naming no
        // file.
        QVERIFY(run(SuiteModule::BranchStore).succeeded);
        QCOMPARE(onlyWithNumber(QStringLiteral("13900000001")).origin, std::optional<int>(3));
        // Goes back to the separate file so that a copy of 13900000003 exists again. Without this
        // run the check after the standard run would hold even if that run did nothing.
        Settings::setSuiteDataFile(QStringLiteral("busidata.db"));
        QVERIFY(run(SuiteModule::BranchStore).succeeded);
        // The file is let go after the run and the standard edition ignores it.
        QVERIFY(run(SuiteModule::Standard).succeeded);
        QVERIFY(withNumber(QStringLiteral("13900000003")).empty());
        QVERIFY(!queryValue(QStringLiteral("SELECT COUNT(*) FROM pragma_database_list WHERE name = 'busidata'"))
                     .toInt());
    }

    // "breakage" has three forms: the word full, a text starting with setting: that names a suite
    // file, and otherwise SQL to be run as it stands. "failed" is the number of the source that
    // must be reported, and "named" its word in the message.
    void aFailingSourceLeavesEveryContactAsItWas_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<int>("failed"); // SuiteSource
        QTest::addColumn<QString>("named");
        // clang-format off
        QTest::newRow("missing table")          << "连主" << "DROP TABLE KHy_cust"                          << 3 << "会员";
        QTest::newRow("missing column")         << "连主" << "ALTER TABLE KCustomer DROP COLUMN HANDTEL"    << 2 << "客户";
        QTest::newRow("branch table missing")   << "连分" << "DROP TABLE KCust"                             << 2 << "客户";
        // The member's number is acceptable and the table complete, so the unreadable birthday
        // alone has to stop the run.
        QTest::newRow("damaged birthday")       << "连主" << "UPDATE KHy_cust SET BIRTHDAY = 'abc'"         << 3 << "会员";
        // The suite file rows expect source 3 because the members are the first source read from
        // that file; the customers before them come from the data file.
        QTest::newRow("suite file missing")     << "连分" << "setting:nowhere.db"                          << 3 << "会员";
        QTest::newRow("suite file no database") << "连分" << "setting:zaveve.ini"                          << 3 << "会员";
        QTest::newRow("suite file lacks table") << "连分" << "setting:bare.db"                             << 3 << "会员";
        // Fails in the last source, when the earlier sources have already been worked through, so
        // the most has to be undone.
        QTest::newRow("disk full")              << "连主" << "full"                                         << 4 << "员工";
        // clang-format on
    }
    // Makes copies with one good run, changes the suite so that another run would have much to do,
    // breaks one thing, and then demands that the contacts equal the picture taken before.
    void aFailingSourceLeavesEveryContactAsItWas()
    {
        QFETCH(QString, edition);
        QFETCH(QString, breakage);
        QFETCH(int, failed);
        QFETCH(QString, named);
        TestEnvironment env;
        const SuiteModule module = suiteModuleFor(edition);
        // A first complete run made copies; the suite changed since.
        addSupplier(QStringLiteral("供应商"), QStringLiteral("公司"), QStringLiteral("13900000001"), QVariant());
        addCustomer(QStringLiteral("客户"), QStringLiteral("公司"), QStringLiteral("13900000002"));
        addBranchCustomer(QStringLiteral("分店客户"), QStringLiteral("13900000003"));
        addMember(QStringLiteral("KHy_cust"), QStringLiteral("会员"), QStringLiteral("13900000004"), 30000);
        addMember(QStringLiteral("Hy_cust"), QStringLiteral("分店会员"), QStringLiteral("13900000005"), 30000);
        ownContact(QStringLiteral("自己的"), QStringLiteral("13900000006"));
        // The run goes through with everything still intact, which shows that the later failure
        // comes from the breakage and not from the rows themselves.
        QVERIFY(run(module).succeeded);
        runQuery(QStringLiteral("DELETE FROM KTrademan"));
        // Uses the number of the own contact, so a run that got through would take that contact
        // over. A change left behind would show in the comparison at the end.
        addSupplier(QStringLiteral("新供应商"), QStringLiteral("公司"), QStringLiteral("13900000006"), QVariant());
        addEmployee(QStringLiteral("kemploee"), QStringLiteral("员工"), QStringLiteral("13900000007"));
        // Taken after the suite was changed but before the breakage. The comparison covers whole
        // contacts, not just their count.
        const std::vector<Contact> before = ContactTable::all();

        if (breakage.startsWith(QStringLiteral("setting:"))) {
            // setting: has 8 characters, so the rest is the file name.
            const QString name = breakage.mid(8);
            if (name == QStringLiteral("zaveve.ini")) {
                // The file exists and can be opened, but its 2048 letters are no SQLite header. It
                // is closed when the variable goes out of scope, before the run starts.
                QFile text(env.programFile(name));
                QVERIFY(text.open(QIODevice::WriteOnly));
                text.write(QByteArray(2048, 'x'));
            } else if (name == QStringLiteral("bare.db")) {
                // A proper database that opens without trouble but has none of the suite's tables,
                // so the failure comes only when the members are read.
                QSqlDatabase bare = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
                bare.setDatabaseName(env.programFile(name));
                QVERIFY(bare.open());
                QVERIFY(QSqlQuery(bare).exec(QStringLiteral("CREATE TABLE Other (x)")));
                bare.close();
                QSqlDatabase::removeDatabase(QStringLiteral("bare"));
            }
            // Also reached for nowhere.db, which is not created by any branch and so stays
            // missing.
            Settings::setSuiteDataFile(name);
        } else if (breakage == QStringLiteral("full")) {
            // The employees are many; the data file may grow by no page.
            Transaction many;
            // The numbers run from 13910000000 to 13910002999, all acceptable and all different,
            // so each employee needs a new contact. That is far more than the free space in the
            // existing pages can take.
            for (int i = 0; i < 3000; ++i)
                addEmployee(QStringLiteral("kemploee"), QStringLiteral("员工"),
                            QStringLiteral("139%1").arg(10000000 + i));
            many.commit();
            // Read after the commit, so that the pages of the 3000 employees are included. The
            // limit then equals the present size: writing into existing pages still works, adding
            // one does not.
            const int pages = queryValue(QStringLiteral("PRAGMA page_count")).toInt();
            runQuery(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        } else {
            // The text of the data row is the SQL statement itself.
            runQuery(breakage);
        }

        // Called directly and not through run(), since the state of the boxes is needed after the
        // failure.
        RecordedProgress progress;
        const SuiteSyncResult result = RunSuiteSync(module, progress);
        // The limit is lifted before the first check, because a failed check leaves the function
        // at once. For the other rows this changes nothing that matters.
        runQuery(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        QVERIFY(!result.succeeded);
        // The cast turns the plain number of the data row into the enum; the optional on the right
        // makes both sides the same type.
        QCOMPARE(result.failedSource, std::optional<SuiteSource>(SuiteSource(failed)));
        QVERIFY2(
            result.errorText.contains(QStringLiteral("同步鹿鸣居软件中的") + named + QStringLiteral("时出错")),
            qPrintable(result.errorText));
        QVERIFY(result.errorText.contains(QStringLiteral("通讯录没有任何改动")));
        // The box of the failing source must be closed too, although the run left it in the
        // middle.
        QCOMPARE(progress.open, 0);
        QCOMPARE(ContactTable::all(), before); // no mark left, nothing half-written, nothing deleted
        // Asks the table directly for delete marks, apart from what ContactTable reads into a
        // contact. A NULL mark is not counted, since NULL <> 0 is not true in SQL.
        QVERIFY(!queryValue(QStringLiteral("SELECT COUNT(*) FROM KSMS_lxr WHERE scbj <> 0")).toInt());
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestSuiteSync)
#include "test_suite_sync.moc"
