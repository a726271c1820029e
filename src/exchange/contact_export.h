#pragma once
#include "exchange/export_sheet.h"
#include "store/sms_group_member_table.h"

#include <QDate>

#include <vector>

class ContactBook;

// What the two exports of contact lists write: the main window's list in its
// seventeen columns (time mark last, as a number with its fraction) and an SMS
// group's members in the group list's fifteen. Captions are the header names
// the import recognises, so an exported sheet reads back unchanged.
namespace ContactExport {
inline const QString FailedMessage = QStringLiteral("导出失败,可能文件正在使用");
inline const QString GroupTitle = QStringLiteral("青禾短信通 分类通讯录");
inline const QString GroupFileName = QStringLiteral("我的群组分类通讯录.xls");
// The save dialog's file types: the first is the default.
QString fileTypes();

QStringList bookCaptions();   // 17
QStringList memberCaptions(); // 15

// The main window's proposed name: the band caption up to "提示", its
// backslashes as "I" (a group path never becomes a folder), between "我的" and
// ".xls", through CleanFileName.
QString proposedListFileName(const QString& bandCaption);

// The contacts in the order given, read from the book as each row is written
// (the book must outlive the sheet; contacts it no longer holds are left out).
// Birthdays older than the placeholder age before today count as unrecorded.
ExportSheet bookSheet(const ContactBook& book, const std::vector<qint64>& ids, const QString& title, QDate today);
ExportSheet memberSheet(std::vector<SmsGroupMember> members, const QString& title);

// Dates as the sheets write them: the short date format, four-digit years.
QString dateText(double oleDay);
} // namespace ContactExport
