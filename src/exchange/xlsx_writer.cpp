/*
 * Writes one export sheet to a workbook file in row order: title in row 0, column headers in row
 * 1, data from row 2 on. Constant-memory mode depends on that order, because moving to a later row
 * flushes the earlier one. Cell texts pass through cellUtf8 for cutting and encoding, and library
 * results pass through one collector, so the caller hears of the first failure.
 */
#include "exchange/xlsx_writer.h"

#include "exchange/xls_writer.h"

#include <QFile>

#include <xlsxwriter.h>

namespace {
// Cut at Excel's limit, never between the halves of a surrogate pair.
QByteArray cellUtf8(const QString& text)
{
    if (text.size() <= XlsMaxCellText)
        return text.toUtf8();
    // The text is longer than the limit here, so this index exists. If the last unit that fits is
    // a high surrogate, the cut moves one unit back and the whole pair is dropped.
    const qsizetype cut = text.at(XlsMaxCellText - 1).isHighSurrogate() ? XlsMaxCellText - 1 : XlsMaxCellText;
    return text.left(cut).toUtf8();
}
} // namespace

std::optional<QString> writeXlsxSheet(const ExportSheet& sheet, const QString& path, const QString& tempFolder)
{
    const QByteArray file = QFile::encodeName(path);
    QByteArray temp = QFile::encodeName(tempFolder);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = temp.data();
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(file.constData(), &options);
    if (!workbook)
        return QStringLiteral("无法建立文件");
    const QByteArray sheetName = QStringLiteral("通讯录").toUtf8();
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheetName.constData());
    const int columns = int(sheet.headers.size());
    lxw_error error = LXW_NO_ERROR;
    // Holds on to the first failure; later results never overwrite it.
    auto keep = [&error](lxw_error result) {
        if (error == LXW_NO_ERROR)
            error = result;
    };
    if (columns > 0)
        keep(worksheet_set_column(worksheet, 0, lxw_col_t(columns - 1), 16, nullptr));
    // The library refuses to merge a single cell, so a one-column sheet gets its title as a plain
    // string.
    if (columns > 1)
        keep(worksheet_merge_range(worksheet, 0, 0, 0, lxw_col_t(columns - 1), cellUtf8(sheet.title).constData(),
                                   nullptr));
    else if (!sheet.title.isEmpty())
        keep(worksheet_write_string(worksheet, 0, 0, cellUtf8(sheet.title).constData(), nullptr));
    for (int c = 0; c < columns; ++c)
        keep(worksheet_write_string(worksheet, 1, lxw_col_t(c), cellUtf8(sheet.headers.at(c)).constData(),
                                    nullptr));
    std::vector<SheetValue> values;
    for (int r = 0; r < sheet.rowCount && error == LXW_NO_ERROR; ++r) {
        // Resetting the cells keeps values of the previous row from leaking into this one.
        values.assign(std::size_t(columns), SheetValue{});
        sheet.readRow(r, values);
        // Title and headers take two of the 1048576 rows, leaving 1048574 for data.
        const lxw_row_t row = lxw_row_t(r + 2);
        for (int c = 0; c < columns; ++c) {
            const SheetValue& v = values[std::size_t(c)];
            if (v.kind == SheetValue::Number)
                keep(worksheet_write_number(worksheet, row, lxw_col_t(c), v.number, nullptr));
            else if (v.kind != SheetValue::Blank && !v.text.isEmpty())
                keep(worksheet_write_string(worksheet, row, lxw_col_t(c), cellUtf8(v.text).constData(), nullptr));
        }
    }
    // Closing also frees the workbook, so it runs even after an earlier error.
    const lxw_error closed = workbook_close(workbook);
    keep(closed);
    if (error != LXW_NO_ERROR)
        return QString::fromUtf8(lxw_strerror(error));
    return std::nullopt;
}
