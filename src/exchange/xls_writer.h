#pragma once
#include "exchange/export_sheet.h"

class QIODevice;

// Our writer of the .xls format (BIFF8 in a compound file), as spreadsheet
// programs from Excel 97 on and FreeXL read it: one sheet named "通讯录"; text
// cells as Unicode strings in the shared string table (continued over
// CONTINUE records past 8224 bytes), numbers as numbers, dates as their text
// in the short date format. The title is merged across the header's width.
//
// The sheet must fit (sheetFits); false when the device refused a write.
bool writeXlsSheet(const ExportSheet& sheet, QIODevice& out);

// The longest text a cell holds (Excel's limit); longer texts are cut there.
constexpr int XlsMaxCellText = 32767;
