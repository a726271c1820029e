// The import of downloaded records into the contact book: which contact a
// record stands for, when it may overwrite it, what it writes, and the groups
// its path names. A real data file; records staged in sms_chose as the
// download leaves them.
#include "contacts/contact_filter.h"
#include "platform/locale_formats.h"
#include "sms/network_book.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/group_table.h"
#include "store/ole_date.h"
#include "store/selection_table.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
// Handed to the import as the person doing it. A contact that the import adds must carry this name
// as its creator.
const QString Operator = QStringLiteral("管理员");

// Here tel is the mobile number. The desk number is zj, which tests set themselves when they need
// it. The change mark travels as text in sjb, and leaving it out makes a record that carries no
// mark.
SelectionRow record(const QString& name, const QString& mobile, const QString& mark = {},
                    const QString& group = {})
{
    SelectionRow r;
    r.lxr = name;
    r.tel = mobile;
    r.sjb = mark;
    r.fz = group;
    return r;
}

// The fixed birthday gives tests an earlier value to find again when a record brings no usable
// date. Passing no mark makes a contact without a change mark. The result is the id, by which a
// contact can be found after its name and number have changed.
qint64 addContact(const QString& name, const QString& mobile, std::optional<double> mark, const QString& tel = {})
{
    Contact c;
    c.name = name;
    c.mobile = mobile;
    c.tel = tel;
    c.changeMark = mark;
    c.company = QStringLiteral("旧公司");
    c.birthday = 30000;
    c.lastDate = 45000;
    return ContactTable::insert(c);
}

// Replaces whatever was staged before, so the counts returned belong to these records alone.
BookImportCounts importRecords(const std::vector<SelectionRow>& records)
{
    SelectionTable::replaceAll(records);
    return importDownloadedBook(Operator);
}

// "text (code) path" for every group, in code order.
QStringList groups()
{
    // A group with text B and code 001001 below A reads "B (001001) A\B\". The path is the stored
    // text, which is empty for a group that was inserted without one, so the line then ends after
    // the code and a blank.
    QStringList out;
    for (const GroupRow& g : GroupTable::all())
        out << g.text + QStringLiteral(" (") + g.code + QStringLiteral(") ") + g.pathText;
    return out;
}

struct ImportEnvironment : TestEnvironment {
    ImportEnvironment()
    {
        // Record marks such as "99.5" and birthdays such as "1985-06-30" are read from text, so
        // both formats must be fixed for the rows to mean the same on any machine.
        LocaleFormats::overrideShortDateFormat(QStringLiteral("yyyy-MM-dd"));
        LocaleFormats::overrideDecimalSeparator(u'.');
    }
    ~ImportEnvironment()
    {
        // An empty value withdraws each override, so the fixed formats end with this environment.
        LocaleFormats::overrideShortDateFormat({});
        LocaleFormats::overrideDecimalSeparator({});
    }
};
} // namespace

class TestNetworkBookImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void timeMarkDecides_data()
    {
        QTest::addColumn<std::optional<double>>("contactMark");
        QTest::addColumn<QString>("recordMark");
        QTest::addColumn<bool>("overwrites");
        // The mark expected after the import. A skipped record leaves the contact's own mark,
        // while an overwriting one leaves the record's mark plus 0.1.
        QTest::addColumn<double>("markAfter");
        // clang-format off
        QTest::newRow("older")                  << std::optional<double>(100)            << "99.5"       << false << 100.0;
        // The record's 100.5 is later than 100, so the contact is overwritten and ends at 100.5 +
        // 0.1 = 100.6.
        QTest::newRow("newer")                  << std::optional<double>(100)            << "100.5"      << true  << 100.6;
        // An equal mark is not newer. This is what makes a repeated download of the same book
        // harmless.
        QTest::newRow("the same")               << std::optional<double>(100)            << "100"        << false << 100.0;
        // An empty, blank or unreadable mark gives the record no claim to be newer, so a contact
        // that has a mark keeps its data.
        QTest::newRow("no mark")                << std::optional<double>(100)            << ""           << false << 100.0;
        QTest::newRow("blank mark")             << std::optional<double>(100)            << "  "         << false << 100.0;
        QTest::newRow("no number")              << std::optional<double>(100)            << "abc"        << false << 100.0;
        // A contact that has no mark yields even to a very early one. It is then given 0.5 + 0.1 =
        // 0.6.
        QTest::newRow("contact without mark")   << std::optional<double>()               << "0.5"        << true  << 0.6;
        // The upload carries a mark rounded to four decimals: the same mark
        // come back is no newer, whichever way it was rounded.
        QTest::newRow("rounded up, the same")   << std::optional<double>(46000.12345678) << "46000.1235" << false << 46000.12345678;
        // The record is smaller than the stored mark here, so it would be skipped even without
        // rounding. The row above is the one that needs the tolerance.
        QTest::newRow("rounded down, the same") << std::optional<double>(46000.12344)    << "46000.1234" << false << 46000.12344;
        // The contact's mark rounds to 46000.1235, and the record is one unit higher in the fourth
        // decimal. That is enough to count as newer, so the tolerance may be no wider. The result
        // is 46000.1236 + 0.1.
        QTest::newRow("newer at the fourth")    << std::optional<double>(46000.12345678) << "46000.1236" << true  << 46000.2236;
        // clang-format on
    }
    void timeMarkDecides()
    {
        QFETCH(std::optional<double>, contactMark);
        QFETCH(QString, recordMark);
        QFETCH(bool, overwrites);
        QFETCH(double, markAfter);
        ImportEnvironment env;
        // Contact and record share the mobile number but not the name, so the match is certain and
        // the name tells afterwards whether the record was written.
        const qint64 id = addContact(QStringLiteral("张三"), QStringLiteral("13800138000"), contactMark);
        const BookImportCounts counts =
            importRecords({record(QStringLiteral("张三丰"), QStringLiteral("13800138000"), recordMark)});
        QCOMPARE(counts.updated, overwrites ? 1 : 0);
        QCOMPARE(counts.skipped, overwrites ? 0 : 1);
        QCOMPARE(counts.added, 0);
        const Contact after = *ContactTable::find(id);
        QCOMPARE(after.name, overwrites ? QStringLiteral("张三丰") : QStringLiteral("张三"));
        // The mark is read only where one has to exist, because reading an empty optional is
        // undefined. The comparison is fuzzy since adding 0.1 is not exact in binary.
        if (overwrites || contactMark)
            QVERIFY2(qFuzzyCompare(*after.changeMark, markAfter), qPrintable(QString::number(*after.changeMark)));
        QCOMPARE(ContactTable::count(), 1);
    }

    void recordFindsItsContactByMobileThenNameThenDeskNumber()
    {
        ImportEnvironment env;
        // The contacts carry mark 1 and the records mark 5, so each record is newer and the test
        // turns on the matching alone.
        const qint64 byMobile = addContact(QStringLiteral("甲"), QStringLiteral("13800000001"), 1);
        const qint64 byName = addContact(QStringLiteral("乙"), QStringLiteral("13800000002"), 1);
        const qint64 byTel =
            addContact(QStringLiteral("丙"), QStringLiteral("13800000003"), 1, QStringLiteral("0101"));
        // Shares its name with the first contact but not its number. It must stay untouched when
        // the other one is found by mobile.
        const qint64 twin = addContact(QStringLiteral("甲"), QStringLiteral("13800000009"), 1);
        // Neither its name nor a mobile number leads to a contact, which leaves the desk number.
        // The blanks around " 0101 " must not prevent the match with "0101".
        SelectionRow desk = record(QStringLiteral("无名"), QString(), QStringLiteral("5"));
        desk.zj = QStringLiteral(" 0101 ");
        const BookImportCounts counts = importRecords({
            // The mobile number wins over a name that is another contact's.
            record(QStringLiteral("丙"), QStringLiteral(" 13800000001 "), QStringLiteral("5")),
            // An unknown mobile number: the name finds the contact, whose number changes.
            record(QStringLiteral(" 乙 "), QStringLiteral("13900000002"), QStringLiteral("5")),
            desk,
        });
        // Three updates and nothing added: each record found an existing contact, by a different
        // one of the three keys.
        QCOMPARE(counts.updated, 3);
        QCOMPARE(counts.added, 0);
        // Values are written as they came, untrimmed.
        QCOMPARE(ContactTable::find(byMobile)->name, QStringLiteral("丙"));
        // Blanks are ignored when matching but kept when writing, so the stored number can differ
        // from the text that was compared.
        QCOMPARE(ContactTable::find(byMobile)->mobile, QStringLiteral(" 13800000001 "));
        QCOMPARE(ContactTable::find(byName)->mobile, QStringLiteral("13900000002"));
        QCOMPARE(ContactTable::find(byName)->name, QStringLiteral(" 乙 "));
        QCOMPARE(ContactTable::find(byTel)->name, QStringLiteral("无名"));
        QCOMPARE(ContactTable::find(byTel)->tel, QStringLiteral(" 0101 "));
        QCOMPARE(ContactTable::find(twin)->name, QStringLiteral("甲"));
    }

    void recordWithoutAnyNumberIsNeverStored()
    {
        ImportEnvironment env;
        // The second record holds blanks and a tab where the first holds nothing. Both count as
        // having no number, and a name alone is not enough to add a contact.
        SelectionRow blank = record(QStringLiteral("新名字"), QStringLiteral("   "), QStringLiteral("5"));
        blank.zj = QStringLiteral("\t");
        const BookImportCounts counts = importRecords({record(QStringLiteral("新人"), QString()), blank});
        QCOMPARE(counts.skipped, 2);
        QCOMPARE(ContactTable::count(), 0);
    }

    void newRecordBecomesTheOperatorsContactMarkedNow()
    {
        ImportEnvironment env;
        // The record has no change mark, yet it is added. The mark decides about overwriting an
        // existing contact, and here there is none to protect.
        SelectionRow r = record(QStringLiteral("张三"), QStringLiteral("13800138000"));
        r.company = QStringLiteral("青禾公司");
        r.zj = QStringLiteral("010-1234567");
        r.bm = QStringLiteral("销售部");
        r.zw = QStringLiteral("经理");
        // The surrounding blanks are there to show that the remark is stored untrimmed.
        r.bz = QStringLiteral(" 老客户 ");
        r.QQ = QStringLiteral("QQ10001");
        r.MSN = QStringLiteral("ZS@MSN.example");
        r.email = QStringLiteral("ZS@Example.CN");
        r.fax = QStringLiteral("010-7654321");
        r.address = QStringLiteral("北京路1号");
        r.other = QStringLiteral("其它");
        r.birthday = QStringLiteral("1990-01-02");
        r.fz = QStringLiteral("客户\\");
        QCOMPARE(importRecords({r}).added, 1);
        const Contact c = ContactTable::all().front();
        QCOMPARE(c.name, QStringLiteral("张三"));
        QCOMPARE(c.company, QStringLiteral("青禾公司"));
        QCOMPARE(c.mobile, QStringLiteral("13800138000"));
        QCOMPARE(c.tel, QStringLiteral("010-1234567"));
        QCOMPARE(c.department, QStringLiteral("销售部"));
        QCOMPARE(c.post, QStringLiteral("经理"));
        QCOMPARE(c.remark, QStringLiteral(" 老客户 "));
        // Letters in qq and email are lowered on the way in, while msn keeps its capitals.
        QCOMPARE(c.qq, QStringLiteral("qq10001"));
        QCOMPARE(c.msn, QStringLiteral("ZS@MSN.example"));
        QCOMPARE(c.email, QStringLiteral("zs@example.cn"));
        QCOMPARE(c.fax, QStringLiteral("010-7654321"));
        QCOMPARE(c.address, QStringLiteral("北京路1号"));
        QCOMPARE(c.other, QStringLiteral("其它"));
        QCOMPARE(c.groupPath, QStringLiteral("客户\\"));
        QCOMPARE(c.birthday, std::optional<double>(OleDate::fromDate(QDate(1990, 1, 2))));
        // The search codes are not part of the record. The import derives them from the Chinese
        // text as the initials of its pinyin: 张三 gives ZS and 青禾公司 gives QHGS.
        QCOMPARE(c.nameCode, QStringLiteral("ZS"));
        QCOMPARE(c.companyCode, QStringLiteral("QHGS"));
        QCOMPARE(c.creator, Operator);
        QCOMPARE(c.origin, std::optional<int>(0));
        QVERIFY(!c.isPrivate);
        // The mark is the time of the import, taken from the environment's clock. The equality
        // needs that clock to stand still between the import and this line.
        QCOMPARE(c.changeMark, std::optional<double>(OleDate::fromDateTime(env.clock.now())));
        // A successful import clears the staged records, so a later run cannot take them in a
        // second time.
        QCOMPARE(SelectionTable::count(), 0);
    }

    // Downloaded paths come in any case; the tree's paths are in capitals, so the
    // contact is stored under the path the tree will look for.
    void downloadedPathIsStoredAsTheTreeFormsIt()
    {
        ImportEnvironment env;
        QCOMPARE(importRecords({record(QStringLiteral("张三"), QStringLiteral("13800138000"), QString(),
                                       QStringLiteral("vip\\金卡\\"))})
                     .added,
                 1);
        const Contact c = ContactTable::all().front();
        // Compared twice on purpose: once with the function that builds a path from labels, so the
        // two cannot drift apart, and once with the literal text, so both cannot change together
        // unnoticed.
        QCOMPARE(c.groupPath, groupPathOfLabels({QStringLiteral("vip"), QStringLiteral("金卡")}));
        QCOMPARE(c.groupPath, QStringLiteral("VIP\\金卡\\"));
    }

    void birthdayIsReadOrLeftAsItWas_data()
    {
        QTest::addColumn<QString>("text");
        // The same text is tried on a contact that is added and on one that is overwritten.
        // Unreadable text leaves the first without a birthday and the second with the one it had.
        QTest::addColumn<std::optional<double>>("newContact");
        QTest::addColumn<std::optional<double>>("overwritten");
        const std::optional<double> day = OleDate::fromDate(QDate(1985, 6, 30));
        // The birthday that addContact gives its contacts. The two values must stay the same.
        const std::optional<double> old = 30000;
        // clang-format off
        QTest::newRow("a date")      << "1985-06-30" << day                   << day;
        QTest::newRow("unrecorded")  << "未登记"     << std::optional<double>() << old;
        QTest::newRow("empty")       << ""           << std::optional<double>() << old;
        // The text has the shape of a date, but there is no month 13. It is treated like a missing
        // date and does not make the record fail.
        QTest::newRow("no date")     << "1985-13-40" << std::optional<double>() << old;
        // clang-format on
    }
    void birthdayIsReadOrLeftAsItWas()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, newContact);
        QFETCH(std::optional<double>, overwritten);
        ImportEnvironment env;
        const qint64 old = addContact(QStringLiteral("旧"), QStringLiteral("13800000001"), 1);
        // Mark 2 against the contact's mark 1 makes this record overwrite. The other record has an
        // unknown number and name, so it becomes a new contact.
        SelectionRow a = record(QStringLiteral("旧"), QStringLiteral("13800000001"), QStringLiteral("2"));
        SelectionRow b = record(QStringLiteral("新"), QStringLiteral("13800000002"));
        a.birthday = b.birthday = text;
        importRecords({a, b});
        QCOMPARE(ContactTable::find(old)->birthday, overwritten);
        QCOMPARE(ContactTable::find(*ContactTable::findByMobile(QStringLiteral("13800000002")))->birthday,
                 newContact);
    }

    void groupPathsOfAContactsPath_data()
    {
        QTest::addColumn<QString>("path");
        // The pairs are laid out flat: the path down to a level, then the name of that level, then
        // the next pair.
        QTest::addColumn<QStringList>("paths");
        // clang-format off
        QTest::newRow("two levels")           << "A\\B\\"            << QStringList{"A\\", "A", "A\\B\\", "B"};
        // A level counts only once a backslash closes it, so the trailing B gives no group.
        QTest::newRow("no final backslash")   << "A\\B"              << QStringList{"A\\", "A"};
        // Blanks around the whole path are removed first. Otherwise the name would come out with
        // blanks in front of it.
        QTest::newRow("blanks around")        << "  A\\ "            << QStringList{"A\\", "A"};
        // An empty name gives no pair of its own, but its backslash stays in the path of the level
        // below. That is how B is known to lack a parent.
        QTest::newRow("an empty name")        << "\\B\\"             << QStringList{"\\B\\", "B"};
        // The list stops after five levels, so the sixth name yields nothing.
        QTest::newRow("six levels")           << "1\\2\\3\\4\\5\\6\\" << QStringList{"1\\", "1", "1\\2\\", "2", "1\\2\\3\\", "3",
                                                                                     "1\\2\\3\\4\\", "4", "1\\2\\3\\4\\5\\", "5"};
        QTest::newRow("none")                 << ""                  << QStringList{};
        // clang-format on
    }
    void groupPathsOfAContactsPath()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, paths);
        QStringList got;
        for (const auto& [down, name] : groupPathsOf(path))
            got << down << name;
        QCOMPARE(got, paths);
    }

    void missingGroupsAreCreated_data()
    {
        QTest::addColumn<QStringList>("before"); // "code text" of groups already there
        QTest::addColumn<QStringList>("paths");  // of the records
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("leftOut");
        // clang-format off
        QTest::newRow("neither exists")        << QStringList{}
                                               << QStringList{"A\\B\\"}
                                               << QStringList{"A (001) A\\", "B (001001) A\\B\\"} << 0;
        // The existing group was inserted without a path, yet it is expected with "A\" afterwards.
        // The import also fills in the paths of groups it finds, not just of those it makes.
        QTest::newRow("the parent exists")     << QStringList{"001 A"}
                                               << QStringList{"A\\B\\"}
                                               << QStringList{"A (001) A\\", "B (001001) A\\B\\"} << 0;
        QTest::newRow("no final backslash")    << QStringList{}
                                               << QStringList{"A\\B"}
                                               << QStringList{"A (001) A\\"} << 0;
        // The codes 001 and 003 are taken, so the new group gets the gap at 002 instead of 004. In
        // code order it then stands between the other two.
        QTest::newRow("a free top code")       << QStringList{"001 X", "003 Y"}
                                               << QStringList{"Z\\"}
                                               << QStringList{"X (001) X\\", "Z (002) Z\\", "Y (003) Y\\"} << 0;
        // Two blanks in "001001  GOLD" give the label " GOLD". Neither the case nor that leading
        // blank keeps the records' paths from finding the groups, so nothing is created.
        QTest::newRow("letters in any case")   << QStringList{"001 VIP", "001001  GOLD"}
                                               << QStringList{"vip\\gold\\", "Vip\\"}
                                               << QStringList{"VIP (001) VIP\\", " GOLD (001001) VIP\\GOLD\\"} << 0;
        // Only the comparison ignores case. A new group keeps the spelling in which its path came.
        QTest::newRow("the case kept")         << QStringList{}
                                               << QStringList{"vip\\"}
                                               << QStringList{"vip (001) vip\\"} << 0;
        // The record for C comes first, yet B gets 001001 and C gets 001002: here the codes follow
        // the order of the paths and not that of the records.
        QTest::newRow("siblings under one")    << QStringList{}
                                               << QStringList{"A\\C\\", "A\\B\\"}
                                               << QStringList{"A (001) A\\", "B (001001) A\\B\\", "C (001002) A\\C\\"} << 0;
        // B has an empty name above it and so no parent to go under. It is counted as left out,
        // and the group table stays empty.
        QTest::newRow("no parent at all")      << QStringList{}
                                               << QStringList{"\\B\\"}
                                               << QStringList{} << 1;
        // A new group goes under the group its path names, never under the
        // group made or found last; with no group above it, it is left out.
        QTest::newRow("under its own parent")  << QStringList{"001 客户"}
                                               << QStringList{"A\\B\\"}
                                               << QStringList{"客户 (001) 客户\\", "A (002) A\\", "B (002001) A\\B\\"} << 0;
        // Z has just been created when B is looked at, but B's path does not name Z, so B is left
        // out and not put beneath it.
        QTest::newRow("no parent after a top") << QStringList{"001 客户"}
                                               << QStringList{"Z\\", "\\B\\"}
                                               << QStringList{"客户 (001) 客户\\", "Z (002) Z\\"} << 1;
        // clang-format on
    }
    void missingGroupsAreCreated()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, paths);
        QFETCH(QStringList, after);
        QFETCH(int, leftOut);
        ImportEnvironment env;
        // The text before the first blank is the code and all the rest is the label, so further
        // blanks stay with the label.
        for (const QString& g : before)
            GroupTable::insert(g.section(u' ', 1), g.section(u' ', 0, 0), QString());
        std::vector<SelectionRow> records;
        for (const QString& path : paths) {
            // The running number gives each record its own name and mobile, so each becomes a
            // contact of its own.
            const qsizetype n = qsizetype(records.size());
            records.push_back(
                record(QStringLiteral("人%1").arg(n), QStringLiteral("1380000000%1").arg(n), QString(), path));
        }
        const BookImportCounts counts = importRecords(records);
        QCOMPARE(groups(), after);
        // The import removes no groups, so the growth of the table is exactly the number created.
        QCOMPARE(counts.groupsCreated, int(after.size() - before.size()));
        QCOMPARE(counts.groupsWithoutParent, leftOut);
        // A contact is stored even when its group had to be left out.
        QCOMPARE(counts.added, int(paths.size()));
    }

    void failureLeavesEverythingAsItWas()
    {
        ImportEnvironment env;
        // The mark 1 lets the first record overwrite this contact, so the failure has a changed
        // name to take back as well as an added contact.
        const qint64 id = addContact(QStringLiteral("张三"), QStringLiteral("13800138000"), 1);
        GroupTable::insert(QStringLiteral("A"), QStringLiteral("001"), QString());
        // The data file refuses the second new group, after every contact was written.
        runQuery(QStringLiteral("CREATE TRIGGER refuse_b BEFORE INSERT ON kcategory WHEN NEW.text = 'B' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        const std::vector<SelectionRow> records = {
            record(QStringLiteral("张三丰"), QStringLiteral("13800138000"), QStringLiteral("5"),
                   QStringLiteral("A\\")),
            record(QStringLiteral("李四"), QStringLiteral("13900139000"), QString(), QStringLiteral("C\\B\\")),
        };
        // Staged outside the checked call, so the expected exception can come from the import
        // alone.
        SelectionTable::replaceAll(records);
        // By the time B is refused, its parent C has already been created. The rollback has to
        // undo that group together with the contacts.
        QVERIFY_THROWS_EXCEPTION(DataError, importDownloadedBook(Operator));
        QCOMPARE(ContactTable::count(), 1);
        QCOMPARE(ContactTable::find(id)->name, QStringLiteral("张三"));
        // The path is empty again, just as the group was inserted. The filling in of paths must be
        // undone with everything else, and C must be gone.
        QCOMPARE(groups(), QStringList{QStringLiteral("A (001) ")});
        // The staged records survive a failed import. Clearing them belongs to the same unit of
        // work as the writing.
        QCOMPARE(SelectionTable::count(), 2);
    }

    void progressAdvancesOncePerHundredthAndOne()
    {
        ImportEnvironment env;
        std::vector<SelectionRow> records;
        // All the numbers differ, so the 250 records are 250 new contacts and each takes its turn
        // in the progress count.
        for (int i = 0; i < 250; ++i)
            records.push_back(
                record(QStringLiteral("人%1").arg(i), QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'))));
        SelectionTable::replaceAll(records);
        int steps = 0;
        importDownloadedBook(Operator, [&steps] { ++steps; });
        // 250 records: a step of 2, the box advancing after every 3.
        QCOMPARE(steps, 83);
    }
};

// The import needs no window, so a core application is enough. The moc file included below carries
// the generated code of the test class.
QTEST_GUILESS_MAIN(TestNetworkBookImport)
#include "test_network_book_import.moc"
