#include "contacts/sms_groups.h"

#include "store/database.h"
#include "store/ole_date.h"
#include "store/selection_table.h"
#include "store/send_list_table.h"
#include "store/text_utils.h"

namespace {
SmsGroup groupOf(const SmsGroupFields& fields, const QString& operatorName)
{
    SmsGroup group;
    group.date = OleDate::today();
    group.groupname = fields.groupname;
    group.bz = fields.bz;
    group.czr = operatorName;
    group.isPrivate = !fields.isPublic;
    return group;
}
} // namespace

QString smsGroupNameRefusal(const QString& groupname)
{
    // A group without a name cannot be told apart in the list or in a chooser.
    if (isBlank(groupname))
        return QStringLiteral("请输入分类群组名称");
    return {};
}

qint64 addSmsGroup(const SmsGroupFields& fields, const QString& operatorName)
{
    return SmsGroupTable::insert(groupOf(fields, operatorName));
}

void editSmsGroup(qint64 groupId, const SmsGroupFields& fields, const QString& operatorName)
{
    SmsGroup group = groupOf(fields, operatorName);
    group.groupId = groupId;
    SmsGroupTable::update(group);
}

void deleteSmsGroup(qint64 groupId)
{
    Transaction transaction;
    SmsGroupMemberTable::removeGroup(groupId);
    SmsGroupTable::remove(groupId);
    transaction.commit();
}

std::vector<qint64> chosenContactIds()
{
    std::vector<qint64> ids;
    for (const SelectionRow& row : SelectionTable::all())
        if (row.id)
            ids.push_back(*row.id);
    return ids;
}

SendListAdded addSendListToGroup(qint64 groupId)
{
    SendListAdded result;
    std::vector<qint64> ids;
    for (const SendListRow& row : SendListTable::all()) {
        if (row.id)
            ids.push_back(*row.id);
        else
            ++result.withoutContact;
    }
    result.joined = SmsGroupMemberTable::addMembers(groupId, ids);
    result.alreadyMembers = int(ids.size()) - result.joined;
    return result;
}

QString sendListLeftOutMessage(const SendListAdded& added)
{
    if (added.withoutContact == 0)
        return {};
    return QStringLiteral("发送列表中有%1个号码是直接输入的，不是通讯录中的联系人，没有加入群组。\r"
                          "要把它们加入群组，请先将其添加到通讯录。")
        .arg(added.withoutContact);
}
