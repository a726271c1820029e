#pragma once
#include "exchange/export_sheet.h"
#include "store/sms_group_member_table.h"

#include <vector>

class QWidget;

// The export of a shown contact list, as both lists run it: the save dialog
// with the proposed name (.xls unless the operator picks another type), the
// file written, then shown in the file manager. A failure to write shows
// "导出失败,可能文件正在使用" and changes nothing else; a list longer than the
// chosen type holds is refused before anything is written. Returns the file
// written, or nothing (cancelled, refused, failed).
QString exportShownList(QWidget* owner, const QString& proposedName, const ExportSheet& sheet);

// The SMS groups window's "通讯录导出": the members in the group layout under
// the title "青禾短信通 分类通讯录", proposed as "我的群组分类通讯录.xls".
QString exportGroupMembers(QWidget* owner, std::vector<SmsGroupMember> members);
