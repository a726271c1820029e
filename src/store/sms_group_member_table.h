#pragma once
#include <QString>

#include <optional>
#include <vector>

// One member of an SMS group as the member list shows it: the membership row
// of ksmsgroup_c joined with its contact in KSMS_lxr. Members keep the
// column names.
struct SmsGroupMember {
    qint64 membershipId = 0; // ksmsgroup_c.auto
    qint64 lxr_id = 0;       // the contact's KSMS_lxr.auto
    QString name;
    QString company;
    QString Address;
    QString BM; // department
    QString zw; // post
    QString bz; // remark
    QString Mobiletel;
    QString tel;                    // desk phone
    QString fltext;                 // group path
    std::optional<double> birthday; // OLE day
    QString fax;
    QString QQ;
    QString msn;
    QString email;
    QString other;
};

// ksmsgroup_c: which contacts belong to which SMS group. The pair (group_id,
// lxr_id) occurs at most once. A membership outlives its contact; the member
// list, being a join, no longer shows it.
namespace SmsGroupMemberTable {
// The group's members whose contact still exists, in the order they joined.
std::vector<SmsGroupMember> membersOf(qint64 groupId);
// Makes each contact a member unless it is one already (a contact listed twice
// joins once), in one transaction. Returns how many joined.
int addMembers(qint64 groupId, const std::vector<qint64>& contactIds);
// Removes one membership.
void remove(qint64 membershipId);
// Removes every membership of the group, in the caller's transaction if any.
void removeGroup(qint64 groupId);
// Memberships of the group, whether or not their contact still exists.
qint64 count(qint64 groupId);
} // namespace SmsGroupMemberTable
