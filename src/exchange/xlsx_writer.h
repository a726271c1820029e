#pragma once
#include "exchange/export_sheet.h"

// Writes the sheet as an .xlsx workbook through libxlsxwriter, a row at a time
// (its constant-memory mode: the rows pass through a temporary file in
// tempFolder). Texts are inline strings, numbers numbers, dates their text in
// the short date format. Returns libxlsxwriter's message on failure, else
// nothing.
std::optional<QString> writeXlsxSheet(const ExportSheet& sheet, const QString& path, const QString& tempFolder);

// The most rows an .xlsx sheet holds.
constexpr int XlsxMaxRows = 1048576;
