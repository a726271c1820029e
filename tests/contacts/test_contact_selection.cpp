/*
 * Checks how picked contacts become rows of a selection that is held both in memory and in a
 * database table. A ContactSelection works under an Sms or an Email rule, which decides what goes
 * into a row's tel field and which contacts count as already chosen. The tests add contacts one by
 * one or as a batch, then compare the table read through SelectionTable with the rows the
 * selection holds, since the two must stay in step. A separate test covers the age limit that
 * decides whether a stored day counts as a sent SMS.
 */
#include "contacts/contact_selection.h"
#include "store/ole_date.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
const QString QqDomain = QStringLiteral("qq.com");

// Company, department and post are the same for each contact, so tests that compare contacts
// differ only in id, name and numbers.
PickableContact Person(qint64 id, const QString& name, const QString& mobile, const QString& tel = {})
{
    PickableContact c;
    c.id = id;
    c.name = name;
    c.company = QStringLiteral("青禾公司");
    c.mobile = mobile;
    c.tel = tel;
    c.department = QStringLiteral("销售部");
    c.post = QStringLiteral("经理");
    return c;
}

// The mobile number stays empty, so the row's text can come only from the e-mail address or the QQ
// number.
PickableContact mailable(qint64 id, const QString& name, const QString& email, const QString& qq)
{
    PickableContact c = Person(id, name, {});
    c.email = email;
    c.qq = qq;
    return c;
}

// "name tel" of every row of sms_chose, in order.
QStringList storedRows()
{
    QStringList out;
    for (const SelectionRow& row : SelectionTable::all())
        out << row.lxr + u' ' + row.tel;
    return out;
}
} // namespace

class TestContactSelection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Which number the SMS picker takes for a contact.
    void smsRowTakesTheReachableNumber_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("taken");
        // clang-format off
        QTest::newRow("mobile")                 << "13800000001"   << "01088888888"  << "13800000001";
        QTest::newRow("mobile trimmed")         << " 13800000001 " << ""             << "13800000001";
        // The mobile field is tried first but must hold a mobile number. Here it holds
        // 01088888888, so the 13900000002 in the desk phone field is taken instead.
        QTest::newRow("desk phone as mobile")   << "01088888888"   << "13900000002"  << "13900000002";
        // A mobile number with a 0 in front is accepted and stored as it was typed, with the 0.
        QTest::newRow("leading 0 kept")         << "013800000001"  << ""             << "013800000001";
        // A contact without a usable number in either field is still added, with NoMobileText in
        // place of the number.
        QTest::newRow("neither")                << "12345"         << "01088888888"  << NoMobileText;
        QTest::newRow("nothing recorded")       << ""              << ""             << NoMobileText;
        // clang-format on
    }
    // Qt Test runs this once for each row of the _data function, and each run gets its own
    // environment and an empty selection. The environment is declared before the selection, so it
    // is destroyed after it.
    void smsRowTakesTheReachableNumber()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, tel);
        QFETCH(QString, taken);
        TestEnvironment env;
        ContactSelection selection(ContactSelection::Rule::Sms, QqDomain);
        QVERIFY(selection.addOne(Person(7, QStringLiteral("张三"), mobile, tel)));
        const std::vector<SelectionRow> stored = SelectionTable::all();
        QCOMPARE(stored.size(), std::size_t(1));
        const SelectionRow& row = stored.front();
        QCOMPARE(row.tel, taken);
        QCOMPARE(row.lxr, QStringLiteral("张三"));
        QCOMPARE(row.company, QStringLiteral("青禾公司"));
        QCOMPARE(row.id, std::optional<qint64>(7));
        QCOMPARE(row.bm, QStringLiteral("销售部"));
        QCOMPARE(row.zw, QStringLiteral("经理"));
        // The row in memory must carry the id of its table row, or a later removal could not find
        // the right one.
        QCOMPARE(row.rowId, selection.rows().front().rowId);
    }

    // A contact is chosen once; so is a number and a name.
    void smsChoosesEachNumberAndNameOnce()
    {
        TestEnvironment env;
        ContactSelection selection(ContactSelection::Rule::Sms, QqDomain);
        QVERIFY(selection.addOne(Person(1, QStringLiteral("张三"), QStringLiteral("13800000001"))));
        QVERIFY(!selection.addOne(Person(1, QStringLiteral("张三"), QStringLiteral("13800000001"))));
        // Two contacts of one name: only the first.
        QVERIFY(!selection.addOne(Person(2, QStringLiteral("张三"), QStringLiteral("13800000002"))));
        // Another name, but its desk phone is a number already chosen.
        QVERIFY(!selection.addOne(Person(3, QStringLiteral("李四"), QString(), QStringLiteral("13800000001"))));
        // A new name with a new number still gets in, which shows that the refusals above came
        // from the clashes and not from the selection being closed.
        QVERIFY(selection.addOne(Person(4, QStringLiteral("王五"), QStringLiteral("13800000004"))));
        QCOMPARE(storedRows(), (QStringList{"张三 13800000001", "王五 13800000004"}));
    }

    void emailTakesTheAddressOrTheQqMailbox_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("qq");
        QTest::addColumn<QString>("address");
        // clang-format off
        QTest::newRow("e-mail")           << " zs@example.cn " << "12345" << "zs@example.cn";
        QTest::newRow("QQ number")        << ""                << "12345" << "12345@qq.com";
        QTest::newRow("blank e-mail")     << "  "              << " 678 " << "678@qq.com";
        // clang-format on
    }
    void emailTakesTheAddressOrTheQqMailbox()
    {
        QFETCH(QString, email);
        QFETCH(QString, qq);
        QFETCH(QString, address);
        TestEnvironment env;
        ContactSelection selection(ContactSelection::Rule::Email, QqDomain);
        QVERIFY(selection.addOne(mailable(5, QStringLiteral("张三"), email, qq)));
        // The address is stored in the same tel column that holds the number under the Sms rule.
        QCOMPARE(storedRows(), QStringList{QStringLiteral("张三 ") + address});
    }

    // The e-mail picker keeps one row per address and minds no names.
    void emailChoosesEachAddressOnce()
    {
        TestEnvironment env;
        ContactSelection selection(ContactSelection::Rule::Email, QqDomain);
        QVERIFY(selection.addOne(mailable(1, QStringLiteral("张三"), QStringLiteral("a@example.cn"), {})));
        QVERIFY(!selection.addOne(mailable(2, QStringLiteral("李四"), QStringLiteral("a@example.cn"), {})));
        // The same name as the first contact but another address, so it is accepted; the Sms rule
        // would refuse it.
        QVERIFY(selection.addOne(mailable(3, QStringLiteral("张三"), QStringLiteral("b@example.cn"), {})));
        QCOMPARE(selection.rows().size(), std::size_t(2));
    }

    // Adding all runs the one-contact rule in list order, against the rows
    // chosen before and those of the same batch; removing a row frees its
    // number and name again.
    void addAllKeepsOrderAndSkipsTheChosen()
    {
        TestEnvironment env;
        ContactSelection selection(ContactSelection::Rule::Sms, QqDomain);
        selection.addOne(Person(2, QStringLiteral("乙"), QStringLiteral("13800000002")));
        // 甲 is added, 乙 is already chosen, the first 丙 is added, the second 丙 repeats a name from
        // this batch, and 丁 repeats the number 13800000003 taken by the first 丙.
        const ContactSelection::AddAllResult result = selection.addAll({
            Person(1, QStringLiteral("甲"), QStringLiteral("13800000001")),
            Person(2, QStringLiteral("乙"), QStringLiteral("13800000002")),
            Person(3, QStringLiteral("丙"), QStringLiteral("13800000003")),
            Person(4, QStringLiteral("丙"), QStringLiteral("13800000004")),
            Person(5, QStringLiteral("丁"), QStringLiteral("13800000003")),
        });
        QCOMPARE(result.added, 2);
        // 丙 of 13800000004 is left out for the name alone; 乙 was chosen
        // already and 丁 shares a chosen number, neither a repeated name.
        QCOMPARE(result.sameName, 1);
        // 乙 comes first because it was chosen before the batch; the batch follows in list order,
        // not in the order of the contact ids.
        const QStringList expected = {"乙 13800000002", "甲 13800000001", "丙 13800000003"};
        QCOMPARE(storedRows(), expected);
        QStringList held;
        for (const SelectionRow& row : selection.rows())
            held << row.lxr + u' ' + row.tel;
        QCOMPARE(held, expected);
        // Rows added by a batch must get their table ids as well, not only those added one at a
        // time.
        QCOMPARE(selection.rows()[2].rowId, SelectionTable::all()[2].rowId);

        // Index 0 is 乙. Both its table row and its hold on the name and number must go, or adding
        // it again below would be refused.
        selection.removeAt(0);
        QCOMPARE(storedRows(), (QStringList{"甲 13800000001", "丙 13800000003"}));
        QVERIFY(selection.addOne(Person(2, QStringLiteral("乙"), QStringLiteral("13800000002"))));
        selection.clearAll();
        QCOMPARE(SelectionTable::count(), 0);
        QVERIFY(selection.isEmpty());
    }

    void sentSmsNeedsARecordedDay_data()
    {
        QTest::addColumn<int>("daysAgo"); // -1: never recorded
        QTest::addColumn<bool>("sent");
        // clang-format off
        QTest::newRow("never")              << -1    << false;
        QTest::newRow("yesterday")          << 1     << true;
        QTest::newRow("79 years ago")       << 29199 << true;
        // The limit lies between these two rows: a day 29199 days back counts as sent, while 29200
        // days or more count as never sent.
        QTest::newRow("placeholder age")    << 29200 << false;
        QTest::newRow("older placeholder")  << 40000 << false;
        // clang-format on
    }
    void sentSmsNeedsARecordedDay()
    {
        QFETCH(int, daysAgo);
        QFETCH(bool, sent);
        // A fixed date keeps the result independent of the day the test runs on.
        const QDate today(2026, 12, 14);
        // Any negative daysAgo becomes an empty optional. The second branch is wrapped in
        // std::optional because nullopt and a plain double have no common type.
        const std::optional<double> day =
            daysAgo < 0 ? std::nullopt : std::optional<double>(OleDate::fromDate(today.addDays(-daysAgo)));
        QCOMPARE(wasEverSentSms(day, today), sent);
    }
};

QTEST_GUILESS_MAIN(TestContactSelection)
#include "test_contact_selection.moc"
