#pragma once
#include "exchange/export_sheet.h"

class QIODevice;

// vCard 3.0 (RFC 2426), one card per row, in UTF-8 with lines folded at 75
// bytes. The fields are found by the sheet's header captions, so both list
// layouts write the same cards: FN and N from 联系人, TEL;TYPE=CELL from 手机,
// TEL;TYPE=WORK from 座机, TEL;TYPE=WORK,FAX from 传真, EMAIL, ORG from 公司
// and 部门, TITLE from 职务, ADR from 地址, NOTE from 备注, BDAY from 生日,
// CATEGORIES from 分组 (the whole path, one category), X-QQ, X-MSN,
// X-QINGHE-OTHER from 其它 and REV from 时间标. The title row has no place in a
// card and is left out. False when the device refused a write.
bool writeVCardSheet(const ExportSheet& sheet, QIODevice& out);

// A text value with the characters the format reserves escaped.
QString vCardText(const QString& text);
// A content line folded into lines of at most 75 bytes, each ended by CR LF.
QByteArray vCardFolded(const QString& line);
