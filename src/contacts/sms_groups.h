#pragma once
#include "store/sms_group_member_table.h"
#include "store/sms_group_table.h"

#include <QString>

#include <vector>

// SMS groups: named, hand-made lists of contacts for mass sending, apart from
// the group tree. Removing a group or a member never touches a contact.

// What the group dialog gives: the name, the remark and whether every
// operator sees the group.
struct SmsGroupFields {
    QString groupname;
    QString bz;
    bool isPublic = true;
};

// The message that refuses a group name, or empty text when it will do.
QString smsGroupNameRefusal(const QString& groupname);

// Adds a group made today by the operator. Returns its id.
qint64 addSmsGroup(const SmsGroupFields& fields, const QString& operatorName);
// Writes the fields back; the group now counts as made today by this operator.
void editSmsGroup(qint64 groupId, const SmsGroupFields& fields, const QString& operatorName);
// Removes the group and its memberships; its contacts stay in the book.
void deleteSmsGroup(qint64 groupId);

// The contacts of the pickers' selection list (sms_chose) that have an id,
// in the order chosen.
std::vector<qint64> chosenContactIds();

// What adding a send list to a group did.
struct SendListAdded {
    int joined = 0;         // became members
    int alreadyMembers = 0; // were members before (or listed twice)
    int withoutContact = 0; // typed by hand: no contact to make a member
};
// Makes every entry of the send list (sms_send) that names a contact a
// member of the group, skipping those that are members already.
SendListAdded addSendListToGroup(qint64 groupId);
// Tells the operator about entries that could not join; empty when all could.
QString sendListLeftOutMessage(const SendListAdded& added);
