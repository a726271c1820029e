/*
 * Writes a contact list to disk in one of four formats. writeExportFile checks the row limit,
 * opens a QSaveFile, lets the format's writer fill it and commits only when that succeeded; the
 * failures it detects end in fail, which throws AppError. The .xlsx writer works by way of a
 * scratch folder, the other three write into the save file directly.
 */
#include "exchange/export_sheet.h"

#include "exchange/csv_writer.h"
#include "exchange/vcard_writer.h"
#include "exchange/xls_writer.h"
#include "exchange/xlsx_writer.h"
#include "platform/app_error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

std::optional<ExportFormat> exportFormatNamed(const QString& name)
{
    const QString n = name.toLower();
    if (n == u"xls")
        return ExportFormat::Xls;
    if (n == u"xlsx")
        return ExportFormat::Xlsx;
    if (n == u"csv")
        return ExportFormat::Csv;
    if (n == u"vcf")
        return ExportFormat::VCard;
    return std::nullopt;
}

ExportFormat exportFormatOfPath(const QString& path)
{
    // The suffix is what follows the last dot, in any case: "list.2.XLSX" is xlsx, while "list"
    // and "list.txt" both become xls.
    return exportFormatNamed(QFileInfo(path).suffix()).value_or(ExportFormat::Xls);
}

bool sheetFits(const ExportSheet& sheet, ExportFormat format)
{
    // The title and header rows count too, so .xls takes at most 65534 contacts. Widening before
    // the addition keeps a huge row count from overflowing.
    const qint64 rows = qint64(sheet.rowCount) + 2;
    if (format == ExportFormat::Xls)
        return rows <= XlsMaxRows;
    if (format == ExportFormat::Xlsx)
        return rows <= XlsxMaxRows;
    return true;
}

QString xlsTooManyRowsMessage(int contacts)
{
    return QStringLiteral("要导出的联系人有%1个，超过了xls文件的上限（每张表最多65536行，含标题行和列名行）。\r"
                          "请把文件类型选为xlsx再导出，或者先用查询条件缩小范围。")
        .arg(contacts);
}

namespace {
[[noreturn]] void fail(const QString& reason)
{
    throw AppError(reason);
}

void writeThroughLibrary(const ExportSheet& sheet, QSaveFile& file)
{
    // The library names its own output file: it writes into a folder of our
    // own, and the finished workbook is copied into place as a whole.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        fail(scratch.errorString());
    const QString built = scratch.filePath(QStringLiteral("export.xlsx"));
    if (const std::optional<QString> error = writeXlsxSheet(sheet, built, scratch.path()))
        fail(*error);
    // Declared after scratch and so closed before it, which lets scratch delete its folder at the
    // end of the function, also when fail throws.
    QFile in(built);
    if (!in.open(QIODevice::ReadOnly))
        fail(in.errorString());
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty())
        if (file.write(chunk) != chunk.size())
            fail(file.errorString());
}
} // namespace

void writeExportFile(const ExportSheet& sheet, const QString& path, ExportFormat format)
{
    // Checked before the file is opened, so a list that is too long touches nothing on disk.
    if (!sheetFits(sheet, format))
        fail(format == ExportFormat::Xls ? xlsTooManyRowsMessage(sheet.rowCount)
                                         : QStringLiteral("要导出的联系人超过了文件格式的上限"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    bool written = true;
    switch (format) {
    case ExportFormat::Xls:
        written = writeXlsSheet(sheet, file);
        break;
    case ExportFormat::Xlsx:
        // Reports failure by throwing, so written stays true in this case.
        writeThroughLibrary(sheet, file);
        break;
    case ExportFormat::Csv:
        written = writeCsvSheet(sheet, file);
        break;
    case ExportFormat::VCard:
        written = writeVCardSheet(sheet, file);
        break;
    }
    if (!written) {
        // cancelWriting sets an error text of its own, so the writer's reason has to be taken
        // first.
        const QString reason = file.errorString();
        file.cancelWriting();
        fail(reason);
    }
    // Puts the finished temporary file in the target's place. When an exception leaves this
    // function earlier, the QSaveFile is destroyed uncommitted and drops its temporary file.
    if (!file.commit())
        fail(file.errorString());
}
