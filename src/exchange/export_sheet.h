#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// One cell of an exported contact list.
struct SheetValue {
    enum Kind { Blank, Text, Number, Date };
    Kind kind = Blank;
    // What a text cell, and a date cell in the short date format, shows.
    QString text;
    // A number cell's value; a date cell's OLE day.
    double number = 0;

    static SheetValue ofText(QString text)
    {
        return text.isEmpty() ? SheetValue{} : SheetValue{Text, std::move(text), 0};
    }
};

// An exported contact list as every file type writes it: the title row (the
// list's band caption), one header row, then one row per contact. Rows are
// asked for one at a time, so a writer holds no copy of the whole book.
struct ExportSheet {
    QString title;
    QStringList headers;
    int rowCount = 0;
    // Fills cells with row r's values, one per header.
    std::function<void(int r, std::vector<SheetValue>& cells)> readRow;
};

// The file types of the export, told by the file's extension.
enum class ExportFormat { Xls, Xlsx, Csv, VCard };
// .xls for a name without one of the four extensions (the save dialog's default).
ExportFormat exportFormatOfPath(const QString& path);
// "xls", "xlsx", "csv" or "vcf"; nothing for any other name.
std::optional<ExportFormat> exportFormatNamed(const QString& name);

// The rows of a sheet the .xls format holds at most, title and headers included.
constexpr int XlsMaxRows = 65536;
// Whether the sheet fits the format (only .xls has a limit that a book reaches).
bool sheetFits(const ExportSheet& sheet, ExportFormat format);
// Told when a list is too long for .xls.
QString xlsTooManyRowsMessage(int contacts);

// Writes the sheet in the format; the file appears whole or not at all, and a
// file that stood there stays as it was on failure. Throws AppError: the
// sheet does not fit the format, or the file could not be written (its text
// then is the system's reason).
void writeExportFile(const ExportSheet& sheet, const QString& path, ExportFormat format);
