#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Reading the first sheet of a spreadsheet file without a spreadsheet
// application: .xls (FreeXL), .xlsx (libzip and Qt's XML reader) and .csv.
// Every reader gives the same thing, the rows from the top, each a list of
// cell texts from column A; a row or a cell the file leaves out is empty.

// How much of a sheet is read: rows past the limit are not read, columns past
// it are dropped, a longer cell is cut at the limit. A hostile file (a sheet
// that claims a million rows, a 10 MB cell) then costs no more than this.
struct SheetLimits {
    int rows = 65536;
    int columns = 256;
    int cellLength = 32767; // the most a spreadsheet program keeps in a cell
};

struct SheetRead {
    std::vector<QStringList> rows;
    QString error; // empty when the file was read (perhaps only as far as it was sound)
    bool ok() const { return error.isEmpty(); }
};

// A file bigger than this is refused before it is read.
constexpr qint64 LargestSheetFile = 64LL * 1024 * 1024;

// The reader chosen by the file's first bytes (an OLE2 compound file, a zip
// archive), else by its extension: .csv and .txt are read as text.
SheetRead readSheetFile(const QString& path, const SheetLimits& limits = {});

SheetRead readXlsFile(const QString& path, const SheetLimits& limits = {});
SheetRead readXlsxBytes(const QByteArray& bytes, const SheetLimits& limits = {});
SheetRead readCsvBytes(const QByteArray& bytes, const SheetLimits& limits = {});

// A number cell as a person typed it: 13912345678 rather than 1.39123E+10 or
// 13912345678.0, 39940.625 for a time mark.
QString numberCellText(double value);

// The text of a file whose encoding is told by a byte-order mark (UTF-8,
// UTF-16 either way), else UTF-8 when the bytes are sound UTF-8, else GB18030
// (which holds GBK and GB2312). Shared by the text formats: .csv and vCard.
QString decodeTextFile(const QByteArray& bytes);
// Bytes without a mark: UTF-8 when they are sound UTF-8, else GB18030.
QString decodeUnmarkedText(const QByteArray& bytes);
