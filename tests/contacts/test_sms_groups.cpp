/*
 * Runs the SMS group tables and the calls built on them against a fresh TestEnvironment in each
 * test. Contacts and groups are inserted first, because a membership is a pair of the row ids
 * those inserts return. Results are then read back in two ways: membersOf joins memberships with
 * contacts, while count looks at the membership rows alone, and several tests depend on that
 * difference. The first test also reads the same join from memory, through ContactBook and
 * SmsGroupMemberModel. The last one feeds a group from the send list and checks how each entry is
 * counted.
 */
#include "contacts/contact_book.h"
#include "contacts/sms_group_member_model.h"
#include "contacts/sms_groups.h"
#include "store/contact_table.h"
#include "store/ole_date.h"
#include "store/send_list_table.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
// Returns the new row's id, which is what addMembers and the send list entries take. The mobile
// stays empty unless a test needs it.
qint64 addContact(const QString& name, const QString& mobile = {})
{
    Contact c;
    c.name = name;
    c.mobile = mobile;
    return ContactTable::insert(c);
}

// Goes through the join, so a membership whose contact is gone gives no name here although count
// still includes it. The order is the one membersOf returns, and callers compare it exactly.
QStringList memberNames(qint64 group)
{
    QStringList names;
    for (const SmsGroupMember& m : SmsGroupMemberTable::membersOf(group))
        names << m.name;
    return names;
}

// Keeps the order visibleTo returns, so the comparisons below check order as well as visibility.
QStringList groupNames(const QString& operatorName)
{
    QStringList names;
    for (const SmsGroup& g : SmsGroupTable::visibleTo(operatorName))
        names << g.groupname;
    return names;
}
} // namespace

class TestSmsGroups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A member row carries every field of its contact, each in its own place.
    void memberRowsCarryTheirContact()
    {
        // Each test creates its environment before the first table call; the ids and counts below
        // hold only for what that test inserted.
        TestEnvironment env;
        Contact c;
        c.name = QStringLiteral("张三");
        c.company = QStringLiteral("青禾公司");
        c.address = QStringLiteral("北京路1号");
        c.department = QStringLiteral("销售部");
        c.post = QStringLiteral("经理");
        c.remark = QStringLiteral("老客户");
        c.mobile = QStringLiteral("13800000001");
        c.tel = QStringLiteral("01088888888");
        c.groupPath = QStringLiteral("客户\\");
        c.birthday = OleDate::fromDate(QDate(1980, 5, 6));
        c.fax = QStringLiteral("01066666666");
        c.qq = QStringLiteral("12345");
        c.msn = QStringLiteral("zs@msn");
        c.email = QStringLiteral("zs@example.cn");
        c.other = QStringLiteral("其它说明");
        const qint64 id = ContactTable::insert(c);
        // The third value is true for a group open to everybody. The stored row keeps the opposite
        // sense in isPrivate, so true here is read back as false there.
        const qint64 group = addSmsGroup({QStringLiteral("客户群"), {}, true}, QStringLiteral("管理员"));
        // addMembers returns how many memberships were new, not how many ids were offered.
        QCOMPARE(SmsGroupMemberTable::addMembers(group, {id}), 1);

        const std::vector<SmsGroupMember> members = SmsGroupMemberTable::membersOf(group);
        QCOMPARE(members.size(), std::size_t(1));
        const SmsGroupMember& m = members.front();
        QCOMPARE(m.lxr_id, id);
        // The membership row has an id of its own, apart from the contact's id in lxr_id.
        QVERIFY(m.membershipId > 0);
        // The two lists pair by position: BM with department, zw with post, bz with remark, fltext
        // with the group path. Every field of the contact was given a different text, so two
        // swapped columns cannot pass unnoticed. A new field must go into both lists at the same
        // place, and into the list for the joined row below.
        const QStringList got = {m.name, m.company, m.Address, m.BM, m.zw,  m.bz,    m.Mobiletel,
                                 m.tel,  m.fltext,  m.fax,     m.QQ, m.msn, m.email, m.other};
        const QStringList want = {c.name, c.company,   c.address, c.department, c.post, c.remark, c.mobile,
                                  c.tel,  c.groupPath, c.fax,     c.qq,         c.msn,  c.email,  c.other};
        QCOMPARE(got, want);
        QCOMPARE(m.birthday, c.birthday);

        // The manager's list joins in memory with the contact book: the same
        // rows, the same fields, and the shown columns from them.
        ContactBook book;
        // The book is loaded after the contact and its membership are stored and before the model
        // shows the group, as the joined fields come from the book's contacts in memory.
        book.load();
        book.finishLoading();
        SmsGroupMemberModel model(&book);
        model.showGroup(group);
        const std::vector<SmsGroupMember> joined = model.memberRows();
        QCOMPARE(joined.size(), std::size_t(1));
        const SmsGroupMember& j = joined.front();
        QCOMPARE(j.membershipId, m.membershipId);
        QCOMPARE(j.lxr_id, m.lxr_id);
        QCOMPARE((QStringList{j.name, j.company, j.Address, j.BM, j.zw, j.bz, j.Mobiletel, j.tel, j.fltext, j.fax,
                              j.QQ, j.msn, j.email, j.other}),
                 want);
        QCOMPARE(j.birthday, c.birthday);
        QCOMPARE(model.textAt(0, SmsGroupMemberModel::AddressColumn), c.address);
        QCOMPARE(model.textAt(0, SmsGroupMemberModel::GroupColumn), c.groupPath);
        // The birthday is stored as an OLE date number, and the column turns it back into date
        // text.
        QCOMPARE(model.textAt(0, SmsGroupMemberModel::BirthdayColumn), QStringLiteral("1980-05-06"));
        QCOMPARE(model.textAt(0, SmsGroupMemberModel::OtherColumn), c.other);
    }

    // The pair (group, contact) is written once, however often it is offered.
    void sameContactsTwiceJoinOnce()
    {
        TestEnvironment env;
        const qint64 a = addContact(QStringLiteral("甲"));
        const qint64 b = addContact(QStringLiteral("乙"));
        const qint64 c = addContact(QStringLiteral("丙"));
        const qint64 group = addSmsGroup({QStringLiteral("一组"), {}, true}, QStringLiteral("管理员"));
        const qint64 other = addSmsGroup({QStringLiteral("二组"), {}, true}, QStringLiteral("管理员"));
        // Three ids are offered but a occurs twice, so two rows are written. The repeat is caught
        // within one call as well as between calls.
        QCOMPARE(SmsGroupMemberTable::addMembers(group, {a, b, a}), 2);
        // Here a and b are members already and only c is new, hence 1.
        QCOMPARE(SmsGroupMemberTable::addMembers(group, {b, a, c}), 1);
        QCOMPARE(SmsGroupMemberTable::addMembers(other, {a}), 1); // another group is another pair
        // The second call offered b before a, yet the list still follows the order of first
        // joining.
        QCOMPARE(memberNames(group),
                 (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
        QCOMPARE(SmsGroupMemberTable::count(group), 3);
    }

    // Private groups are listed only to the operator who last wrote them.
    void privateGroupsOnlyToTheirOperator()
    {
        TestEnvironment env;
        addSmsGroup({QStringLiteral("公开"), {}, true}, QStringLiteral("甲"));
        addSmsGroup({QStringLiteral("甲的"), {}, false}, QStringLiteral("甲"));
        addSmsGroup({QStringLiteral("乙的"), {}, false}, QStringLiteral("乙"));
        // Each operator sees the public group and the private one of his own; the third, who wrote
        // none, sees the public one alone.
        QCOMPARE(groupNames(QStringLiteral("甲")), (QStringList{QStringLiteral("公开"), QStringLiteral("甲的")}));
        QCOMPARE(groupNames(QStringLiteral("乙")), (QStringList{QStringLiteral("公开"), QStringLiteral("乙的")}));
        QCOMPARE(groupNames(QStringLiteral("丙")), QStringList{QStringLiteral("公开")});
    }

    // An edit replaces the name and the remark, and also stamps the group with the editing
    // operator and the day of the edit. For a private group that would decide who sees it.
    void editingMakesTheEditorItsOperator()
    {
        TestEnvironment env;
        const qint64 group =
            addSmsGroup({QStringLiteral("客户"), QStringLiteral("旧"), true}, QStringLiteral("甲"));
        // A missing date becomes 0 and fails the comparison instead of being read from an empty
        // optional.
        QCOMPARE(SmsGroupTable::find(group)->date.value_or(0), OleDate::fromDate(env.clock.today()));
        // Without moving the clock, a date left over from the creation would pass the check after
        // the edit.
        env.clock.setToday(env.clock.today().addDays(3));
        editSmsGroup(group, {QStringLiteral("大客户"), QStringLiteral("新"), true}, QStringLiteral("乙"));
        const SmsGroup stored = *SmsGroupTable::find(group);
        QCOMPARE(stored.groupname, QStringLiteral("大客户"));
        QCOMPARE(stored.bz, QStringLiteral("新"));
        QCOMPARE(stored.czr, QStringLiteral("乙"));
        QCOMPARE(stored.date.value_or(0), OleDate::fromDate(env.clock.today()));
        QVERIFY(!stored.isPrivate);
    }

    // Deleting a group takes its memberships with it and nothing else.
    void deletingAGroupKeepsItsContacts()
    {
        TestEnvironment env;
        const qint64 a = addContact(QStringLiteral("甲"));
        const qint64 b = addContact(QStringLiteral("乙"));
        const qint64 gone = addSmsGroup({QStringLiteral("一组"), {}, true}, QStringLiteral("管理员"));
        const qint64 kept = addSmsGroup({QStringLiteral("二组"), {}, true}, QStringLiteral("管理员"));
        SmsGroupMemberTable::addMembers(gone, {a, b});
        // Contact a belongs to both groups, so the deletion has to pick its rows by group; picking
        // them by contact would empty this one too.
        SmsGroupMemberTable::addMembers(kept, {a});
        deleteSmsGroup(gone);
        QVERIFY(!SmsGroupTable::find(gone));
        QCOMPARE(SmsGroupMemberTable::count(gone), 0);
        QCOMPARE(ContactTable::count(), 2);
        QCOMPARE(memberNames(kept), QStringList{QStringLiteral("甲")});
    }

    // The member list is a join: a contact deleted from the book drops out,
    // its membership row stays.
    void aDeletedContactDropsOutOfTheList()
    {
        TestEnvironment env;
        const qint64 a = addContact(QStringLiteral("甲"));
        const qint64 b = addContact(QStringLiteral("乙"));
        const qint64 group = addSmsGroup({QStringLiteral("一组"), {}, true}, QStringLiteral("管理员"));
        SmsGroupMemberTable::addMembers(group, {a, b});
        // Removes only the contact row. Afterwards the join gives one name while the membership
        // count stays at two.
        ContactTable::remove(a);
        QCOMPARE(memberNames(group), QStringList{QStringLiteral("乙")});
        QCOMPARE(SmsGroupMemberTable::count(group), 2);
    }

    // A send list of which some entries are members already adds the others;
    // entries typed by hand have no contact and are told about.
    void sendListJoinsWhatCanJoin()
    {
        TestEnvironment env;
        const qint64 a = addContact(QStringLiteral("甲"), QStringLiteral("13800000001"));
        const qint64 b = addContact(QStringLiteral("乙"), QStringLiteral("13800000002"));
        const qint64 group = addSmsGroup({QStringLiteral("一组"), {}, true}, QStringLiteral("管理员"));
        SmsGroupMemberTable::addMembers(group, {a});
        // One entry for each outcome: a is a member already, b is not yet, and the last has a
        // number but no contact id. So each of the three counters must come out as 1.
        SendListTable::insertMany({
            {0, QStringLiteral("甲"), {}, QStringLiteral("13800000001"), a},
            {0, QStringLiteral("乙"), {}, QStringLiteral("13800000002"), b},
            {0, QString(), {}, QStringLiteral("13900000009"), std::nullopt},
        });
        const SendListAdded added = addSendListToGroup(group);
        QCOMPARE(added.joined, 1);
        QCOMPARE(added.alreadyMembers, 1);
        QCOMPARE(added.withoutContact, 1);
        QCOMPARE(memberNames(group), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
        QVERIFY(sendListLeftOutMessage(added).startsWith(QStringLiteral("发送列表中有1个号码是直接输入的")));
        // With nobody left out the message is empty, so a caller has nothing to show.
        QCOMPARE(sendListLeftOutMessage({2, 0, 0}), QString());
    }
};

// No widget is created here, the model being read directly, so the core application without a GUI
// is enough.
QTEST_GUILESS_MAIN(TestSmsGroups)
#include "test_sms_groups.moc"
