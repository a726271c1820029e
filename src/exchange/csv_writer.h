#pragma once
#include "exchange/export_sheet.h"

class QIODevice;

// CSV as RFC 4180 has it, in UTF-8 with a byte-order mark (without it,
// spreadsheet programs on Chinese systems take the file for GBK): fields
// separated by commas, quoted when they hold a comma, a quotation mark or a
// line break, quotation marks doubled, lines ended by CR LF. The title is the
// first line, the headers the second. Numbers are written in full, dates as
// their text in the short date format. False when the device refused a write.
bool writeCsvSheet(const ExportSheet& sheet, QIODevice& out);

// One field as it stands in the file.
QString csvField(const QString& text);
