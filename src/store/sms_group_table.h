#pragma once
#include <QString>

#include <optional>
#include <vector>

// One row of KSMS_group: an SMS group, a hand-made list of contacts kept for
// mass sending apart from the group tree. Members keep the column names.
struct SmsGroup {
    qint64 groupId = 0;         // auto
    std::optional<double> date; // day of creation or last edit (OLE day, no time)
    QString groupname;
    QString bz;             // remark
    QString czr;            // operator who created or last edited it
    bool isPrivate = false; // private: listed only to the operator named in czr
};

// KSMS_group. Its members live in ksmsgroup_c (sms_group_member_table.h).
namespace SmsGroupTable {
// The groups an operator may see: every public group and the operator's own
// private ones, in the order they were made.
std::vector<SmsGroup> visibleTo(const QString& operatorName);
std::optional<SmsGroup> find(qint64 groupId);
// Every group of that name, private ones included, in the order they were made.
std::vector<SmsGroup> named(const QString& groupname);
// Returns the new group's id (auto).
qint64 insert(const SmsGroup& group);
void update(const SmsGroup& group);
// The group row only; its members are the member table's.
void remove(qint64 groupId);
} // namespace SmsGroupTable
