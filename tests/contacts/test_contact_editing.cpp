/*
 * Runs a contact through its whole editing life: trimming and checking the typed entry, adding it
 * to the contact table, loading it back into an entry, saving changes, and deleting. The tests
 * that store something build a TestEnvironment first, and results are read back through
 * ContactTable::find rather than taken from the entry. The operator in currentSession() and the
 * environment's clock are shared state: they feed the creator, the change mark and the duplicate
 * rule, so a test sets the operator before it adds or saves. Two further tests cover the last
 * entry remembered between two additions.
 */
#include "contacts/contact_editing_logic.h"
#include "session/session_state.h"
#include "store/contact_table.h"
#include "store/ole_date.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
// Builds on newEntry() instead of a bare ContactEntry, so the fields not set here have the values
// of a freshly opened entry. birthdayLeftAtTodayIsNotStored depends on that, because it leaves the
// birthday untouched.
ContactEntry entryFor(const QString& name, const QString& mobile)
{
    ContactEntry e = newEntry(QString());
    e.name = name;
    e.mobile = mobile;
    return e;
}
} // namespace

class TestContactEditing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The refusal column holds the exact text expected from checkEntry(). An empty text means that
    // the entry is accepted.
    void checksNameCompanyAndMobile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("refusal");
        const QString needName = QStringLiteral("必须输入联系人或公司");
        const QString badMobile = QStringLiteral("必须输入合法的手机号");
        QTest::newRow("name only") << "张三"
                                   << ""
                                   << ""
                                   << "";
        QTest::newRow("company only") << ""
                                      << "青禾公司"
                                      << ""
                                      << "";
        // The mobile number is valid here, so the refusal can come only from the missing name and
        // company. A number alone does not make a contact.
        QTest::newRow("neither") << ""
                                 << ""
                                 << "13800138000" << needName;
        // Once trimmed, both boxes are empty, so this row gives the same refusal as "neither".
        QTest::newRow("blanks are nothing") << " \t"
                                            << "  "
                                            << "" << needName;
        QTest::newRow("11 digits") << "张三"
                                   << ""
                                   << "13800138000"
                                   << "";
        QTest::newRow("10 digits") << "张三"
                                   << ""
                                   << "1380013800" << badMobile;
        QTest::newRow("12 digits") << "张三"
                                   << ""
                                   << "138001380001" << badMobile;
        // This has 12 characters like "12 digits" above, but is accepted: one 0 may stand before
        // an 11-digit number that starts with 1. Drop the 0 and 13800138000 remains.
        QTest::newRow("leading 0") << "张三"
                                   << ""
                                   << "013800138000"
                                   << "";
        QTest::newRow("padded") << "张三"
                                << ""
                                << " 13800138000 "
                                << "";
        QTest::newRow("not starting with 1") << "张三"
                                             << ""
                                             << "23800138000" << badMobile;
        // Trimming cuts blanks at the ends only. The two inner blanks stay, leaving 13 characters
        // that are no valid number, while "padded" above passes.
        QTest::newRow("inner blanks") << "张三"
                                      << ""
                                      << "138 0013 8000" << badMobile;
        // Both rules are broken here: there is no name or company, and 123 is too short. The
        // single answer must be about the name, so swapping the two checks would fail this row.
        QTest::newRow("name is checked first") << ""
                                               << ""
                                               << "123" << needName;
    }
    void checksNameCompanyAndMobile()
    {
        QFETCH(QString, name);
        QFETCH(QString, company);
        QFETCH(QString, mobile);
        QFETCH(QString, refusal);
        TestEnvironment env;
        ContactEntry e = entryFor(name, mobile);
        e.company = company;
        // Trimming has to come before the check. Without it, "blanks are nothing" would arrive as
        // filled boxes and "padded" as a number with blanks around it.
        trimEntry(e);
        QCOMPARE(checkEntry(e), refusal);
    }

    // trimEntry() works on chosen fields, not on the whole entry. Name, mobile, telephone and
    // group path lose their outer blanks, and the post shows that other fields are left as typed.
    void trimsOnlyTheBoxesItChecksAndStores()
    {
        TestEnvironment env;
        ContactEntry e = entryFor(QStringLiteral(" 张三 "), QStringLiteral(" 013800138000\t"));
        e.tel = QStringLiteral(" 010-1 ");
        e.groupPath = QStringLiteral(" A\\ ");
        e.post = QStringLiteral(" 经理 ");
        trimEntry(e);
        QCOMPARE(e.name, QStringLiteral("张三"));
        QCOMPARE(e.mobile, QStringLiteral("013800138000")); // the leading 0 is kept
        QCOMPARE(e.tel, QStringLiteral("010-1"));
        // Only the blanks go. The closing backslash is part of the path format and has to survive
        // trimming.
        QCOMPARE(e.groupPath, QStringLiteral("A\\"));
        QCOMPARE(e.post, QStringLiteral(" 经理 "));
    }

    // Fills the entry with values that differ from field to field, then compares the stored row
    // column by column, so a column that is left out or swapped with another shows up. Mixed-case
    // values are used where the case may change on the way: fax, QQ and e-mail are stored in lower
    // case, while MSN keeps its capitals.
    void addWritesEveryColumn()
    {
        TestEnvironment env;
        currentSession().OperatorName = QStringLiteral("王五");
        ContactEntry e = entryFor(QStringLiteral("ab Li"), QStringLiteral("013800138000"));
        e.company = QStringLiteral("北京市东城区公司");
        e.department = QStringLiteral("销售部");
        e.post = QStringLiteral("经理");
        e.tel = QStringLiteral("010-12345678");
        e.fax = QStringLiteral("FAX-9A");
        e.address = QStringLiteral("北京");
        e.remark = QStringLiteral("老客户");
        e.groupPath = QStringLiteral("A\\B\\");
        e.birthday = QDate(1980, 5, 6);
        e.qq = QStringLiteral("QQ12A");
        e.msn = QStringLiteral("Li@Msn.com");
        e.email = QStringLiteral("Li@Mail.CN");
        e.other = QStringLiteral("第一行\n第二行");

        const AddOutcome outcome = addContact(e);
        QVERIFY(!outcome.duplicate);
        QVERIFY(outcome.id);
        // Dereferencing the id is valid because the QVERIFY above leaves the test when there is
        // none.
        const Contact c = *ContactTable::find(*outcome.id);
        QCOMPARE(c.name, e.name);
        QCOMPARE(c.mobile, QStringLiteral("013800138000"));
        QCOMPARE(c.company, e.company);
        QCOMPARE(c.department, e.department);
        QCOMPARE(c.post, e.post);
        QCOMPARE(c.tel, e.tel);
        // Adding lowers the fax text, whereas saving an edit keeps it as typed;
        // editKeepsWhatTheEditorDoesNotShow checks the other half.
        QCOMPARE(c.fax, QStringLiteral("fax-9a"));
        QCOMPARE(c.address, e.address);
        QCOMPARE(c.remark, e.remark);
        QCOMPARE(c.groupPath, e.groupPath);
        QCOMPARE(c.birthday, std::optional<double>(OleDate::fromDate(QDate(1980, 5, 6))));
        QCOMPARE(c.qq, QStringLiteral("qq12a"));
        QCOMPARE(c.msn, e.msn);
        QCOMPARE(c.email, QStringLiteral("li@mail.cn"));
        QCOMPARE(c.other, e.other);
        // Latin letters go into the code as capitals, and the blank between them is kept.
        QCOMPARE(c.nameCode, QStringLiteral("AB LI"));
        // The code has one letter for each character of 北京市东城区: B, J, S, D, C, Q. The closing 公司
        // adds none.
        QCOMPARE(c.companyCode, QStringLiteral("BJSDCQ"));
        QCOMPARE(c.creator, QStringLiteral("王五"));
        QCOMPARE(c.isPrivate, false);
        // An exact comparison of doubles, which needs env.clock to give the same time here as it
        // gave inside addContact().
        QCOMPARE(c.changeMark, std::optional<double>(OleDate::fromDateTime(env.clock.now())));
        // Accepts both a missing origin and 0, the two values that isSuiteContact() takes as not
        // from the suite.
        QVERIFY(!c.origin.value_or(0));
    }

    // The birthday picker has no empty state, so today's date stands for "not given" and a new
    // contact gets no birthday. A null mobile is accepted by addContact() as well.
    void birthdayLeftAtTodayIsNotStored()
    {
        TestEnvironment env;
        const AddOutcome outcome = addContact(entryFor(QStringLiteral("张三"), QString()));
        QVERIFY(!ContactTable::find(*outcome.id)->birthday.has_value());
    }

    // A clash needs the same mobile number and the same operator. The refusal is reported through
    // duplicate, with no id and no new row.
    void duplicateMobileIsRefusedForTheSameOperatorOnly()
    {
        TestEnvironment env;
        currentSession().OperatorName = QStringLiteral("甲");
        QVERIFY(addContact(entryFor(QStringLiteral("张三"), QStringLiteral("13800138000"))).id);

        // The name differs from the stored contact, which shows that the name plays no part in the
        // duplicate rule.
        const AddOutcome again = addContact(entryFor(QStringLiteral("李四"), QStringLiteral("13800138000")));
        QVERIFY(again.duplicate);
        QVERIFY(!again.id);
        QCOMPARE(ContactTable::count(), qint64(1));

        // Contacts without a mobile number never clash.
        QVERIFY(addContact(entryFor(QStringLiteral("无号一"), QString())).id);
        QVERIFY(addContact(entryFor(QStringLiteral("无号二"), QString())).id);

        currentSession().OperatorName = QStringLiteral("乙");
        const AddOutcome other = addContact(entryFor(QStringLiteral("李四"), QStringLiteral("13800138000")));
        QVERIFY(!other.duplicate);
        QVERIFY(other.id);
        // One contact of the first operator, two without a number and one of the second operator
        // make 4. The refused one is not among them.
        QCOMPARE(ContactTable::count(), qint64(4));
    }

    void editShowsOnlyPlausibleBirthdays_data()
    {
        QTest::addColumn<std::optional<double>>("stored");
        QTest::addColumn<QDate>("shown");
        // Has to be the day that the TestEnvironment clock shows, because entryFromContact() takes
        // no date and falls back to the clock's today.
        const QDate today(2026, 12, 14);
        QTest::newRow("none") << std::optional<double>() << today;
        // The added 0.25 is six o'clock in the morning. The picker shows the date alone, so the
        // fraction must not shift the day.
        QTest::newRow("real birthday") << std::optional<double>(OleDate::fromDate(QDate(1980, 5, 6)) + 0.25)
                                       << QDate(1980, 5, 6);
        // The limit itself already counts as no birthday. With 29,200 days back the picker shows
        // today, and with 29,199 it shows the stored date.
        QTest::newRow("exactly 29,200 days back")
            << std::optional<double>(OleDate::fromDate(today) - 29200) << today;
        QTest::newRow("one day later") << std::optional<double>(OleDate::fromDate(today) - 29199)
                                       << today.addDays(-29199);
        QTest::newRow("null date") << std::optional<double>(0.0) << today;
    }
    void editShowsOnlyPlausibleBirthdays()
    {
        QFETCH(std::optional<double>, stored);
        QFETCH(QDate, shown);
        TestEnvironment env;
        Contact c;
        c.birthday = stored;
        c.email = QStringLiteral("Li@Mail.CN");
        const ContactEntry e = entryFromContact(c);
        QCOMPARE(e.birthday, shown);
        // Loading lowers the e-mail address too, so an address stored with capitals appears in
        // lower case before anything is saved.
        QCOMPARE(e.email, QStringLiteral("li@mail.cn"));
    }

    // Saving an edit starts from the stored contact and lays the entry over it. Birthday, last
    // date, origin and the private flag must therefore come through unless the entry really
    // changes them.
    void editKeepsWhatTheEditorDoesNotShow()
    {
        TestEnvironment env;
        currentSession().OperatorName = QStringLiteral("甲");
        Contact stored;
        stored.name = QStringLiteral("张三");
        stored.birthday = OleDate::fromDate(QDate(1980, 5, 6));
        stored.origin = 0;
        stored.lastDate = OleDate::fromDate(QDate(2026, 12, 1));
        stored.isPrivate = true;
        stored.creator = QStringLiteral("乙");
        // The id exists only after the insert, and it has to be put into stored so that the save
        // and the lookups below reach this row.
        stored.id = ContactTable::insert(stored);

        // Picker moved to today: the stored birthday is kept, not cleared.
        ContactEntry e = entryFromContact(stored);
        e.birthday = env.clock.today();
        e.name = QStringLiteral("张三丰");
        e.fax = QStringLiteral("FAX-A");
        e.email = QStringLiteral("Z@S.CN");
        e.qq = QStringLiteral("77");
        saveEditedContact(stored, e);

        Contact c = *ContactTable::find(stored.id);
        QCOMPARE(c.name, QStringLiteral("张三丰"));
        QCOMPARE(c.birthday, stored.birthday);
        QCOMPARE(c.lastDate, stored.lastDate);
        QCOMPARE(c.origin, std::optional<int>(0));
        QCOMPARE(c.isPrivate, true);
        QCOMPARE(c.fax, QStringLiteral("FAX-A")); // as typed on edit
        QCOMPARE(c.email, QStringLiteral("z@s.cn"));
        // Saving also hands the contact to the current operator: 乙 created it, 甲 edits it, and the
        // creator becomes 甲.
        QCOMPARE(c.creator, QStringLiteral("甲"));
        QCOMPARE(c.changeMark, std::optional<double>(OleDate::now()));

        e.birthday = QDate(1981, 1, 2);
        // This time the picker holds a real date other than today, so it replaces the stored
        // birthday.
        saveEditedContact(c, e);
        QCOMPARE(ContactTable::find(stored.id)->birthday, std::optional<double>(OleDate::fromDate(e.birthday)));
    }

    void suiteContactsAreThoseWithAnOrigin()
    {
        Contact c;
        QVERIFY(!isSuiteContact(c));
        c.origin = 0;
        QVERIFY(!isSuiteContact(c));
        c.origin = 3;
        QVERIFY(isSuiteContact(c));
    }

    // The remembered entry fills a box only when that box is blank, so text the user has already
    // typed wins. The company stays 新公司 although 旧公司 is remembered.
    void bringInFillsOnlyBlankBoxes()
    {
        TestEnvironment env;
        ContactEntry typed;
        typed.department = QStringLiteral("销售部");
        typed.post = QStringLiteral("经理");
        typed.company = QStringLiteral("旧公司");
        typed.address = QStringLiteral("北京");
        typed.remark = QStringLiteral("备注");
        typed.groupPath = QStringLiteral("A\\");
        WriteLastEntry(lastEntryOf(typed));

        ContactEntry next;
        next.company = QStringLiteral("新公司");
        next.address = QStringLiteral("  "); // blank counts as empty
        bringInLastEntry(next);
        QCOMPARE(next.company, QStringLiteral("新公司"));
        QCOMPARE(next.department, QStringLiteral("销售部"));
        QCOMPARE(next.post, QStringLiteral("经理"));
        QCOMPARE(next.address, QStringLiteral("北京"));
        QCOMPARE(next.remark, QStringLiteral("备注"));
        QCOMPARE(next.groupPath, QStringLiteral("A\\"));
    }

    // With nothing remembered, even a blank box stays as it is: the single blank in the address is
    // not replaced by an empty text.
    void bringInWithoutMemoryLeavesBoxes()
    {
        TestEnvironment env;
        ContactEntry e;
        e.address = QStringLiteral(" ");
        bringInLastEntry(e);
        QCOMPARE(e.address, QStringLiteral(" "));
        QCOMPARE(e.company, QString());
    }

    void deleteManyRemovesExactlyThose()
    {
        TestEnvironment env;
        std::vector<qint64> ids;
        // None of the three has a mobile number, so the duplicate rule cannot refuse one and each
        // addition returns an id.
        for (const char* name : {"甲", "乙", "丙"})
            ids.push_back(*addContact(entryFor(QString::fromUtf8(name), QString())).id);
        deleteContacts({ids[0], ids[2]});
        QCOMPARE(ContactTable::count(), qint64(1));
        QVERIFY(ContactTable::find(ids[1]));
        QCOMPARE(deleteSelectionQuestion(12), QStringLiteral("你选中了共12个联系人?\r你确定要全部删除吗"));
    }
};

QTEST_GUILESS_MAIN(TestContactEditing)
#include "test_contact_editing.moc"
