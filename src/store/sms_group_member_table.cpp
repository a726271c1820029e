#include "store/sms_group_member_table.h"

#include "store/database.h"
#include "store/table_columns.h"

#include <QSet>
#include <QSqlQuery>

namespace SmsGroupMemberTable {
namespace {
// The member list: c is the membership, k the contact.
// clang-format off
constexpr TableColumn<SmsGroupMember> MemberColumns[] = {
    column<&SmsGroupMember::lxr_id>(u"c.lxr_id"),
    column<&SmsGroupMember::name>(u"k.name"),
    column<&SmsGroupMember::company>(u"k.company"),
    column<&SmsGroupMember::Address>(u"k.Address"),
    column<&SmsGroupMember::BM>(u"k.BM"),
    column<&SmsGroupMember::zw>(u"k.zw"),
    column<&SmsGroupMember::bz>(u"k.bz"),
    column<&SmsGroupMember::Mobiletel>(u"k.Mobiletel"),
    column<&SmsGroupMember::tel>(u"k.tel"),
    column<&SmsGroupMember::fltext>(u"k.fltext"),
    column<&SmsGroupMember::birthday>(u"k.birthday"),
    column<&SmsGroupMember::fax>(u"k.fax"),
    column<&SmsGroupMember::QQ>(u"k.QQ"),
    column<&SmsGroupMember::msn>(u"k.msn"),
    column<&SmsGroupMember::email>(u"k.email"),
    column<&SmsGroupMember::other>(u"k.other"),
};
// clang-format on

QSet<qint64> contactIdsOf(qint64 groupId)
{
    QSqlQuery query = runQuery(QStringLiteral("SELECT lxr_id FROM ksmsgroup_c WHERE group_id = ?"), {groupId});
    QSet<qint64> ids;
    while (query.next())
        ids.insert(query.value(0).toLongLong());
    return ids;
}
} // namespace

std::vector<SmsGroupMember> membersOf(qint64 groupId)
{
    static const QString sql = QStringLiteral("SELECT ") +
                               selectList<SmsGroupMember>(QStringLiteral("c.auto"), MemberColumns) +
                               QStringLiteral(" FROM ksmsgroup_c c INNER JOIN KSMS_lxr k ON k.auto = c.lxr_id "
                                              "WHERE c.group_id = ? ORDER BY c.auto");
    QSqlQuery query = runQuery(sql, {groupId});
    std::vector<SmsGroupMember> members;
    while (query.next())
        members.push_back(readRow<SmsGroupMember>(query, &SmsGroupMember::membershipId, MemberColumns));
    return members;
}

std::vector<SmsGroupMembership> membershipsOf(qint64 groupId)
{
    QSqlQuery query = runQuery(
        QStringLiteral("SELECT auto, lxr_id FROM ksmsgroup_c WHERE group_id = ? ORDER BY auto"), {groupId});
    std::vector<SmsGroupMembership> memberships;
    while (query.next())
        memberships.push_back({query.value(0).toLongLong(), query.value(1).toLongLong()});
    return memberships;
}

int addMembers(qint64 groupId, const std::vector<qint64>& contactIds)
{
    Transaction transaction;
    // The group's members read once: looking each pair up would cost a
    // statement per contact.
    QSet<qint64> members = contactIdsOf(groupId);
    QSqlQuery insert = prepareQuery(QStringLiteral("INSERT INTO ksmsgroup_c (group_id, lxr_id) VALUES (?, ?)"));
    int added = 0;
    for (qint64 id : contactIds) {
        if (members.contains(id))
            continue;
        members.insert(id);
        insert.bindValue(0, groupId);
        insert.bindValue(1, id);
        execQuery(insert);
        ++added;
    }
    transaction.commit();
    return added;
}

void remove(qint64 membershipId)
{
    runQuery(QStringLiteral("DELETE FROM ksmsgroup_c WHERE auto = ?"), {membershipId});
}

void removeGroup(qint64 groupId)
{
    runQuery(QStringLiteral("DELETE FROM ksmsgroup_c WHERE group_id = ?"), {groupId});
}

qint64 count(qint64 groupId)
{
    return queryValue(QStringLiteral("SELECT COUNT(*) FROM ksmsgroup_c WHERE group_id = ?"), {groupId})
        .toLongLong();
}
} // namespace SmsGroupMemberTable
