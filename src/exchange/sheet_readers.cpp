/*
 * Reads spreadsheet and text files into rows of cell texts. readSheetFile looks at a file's first
 * bytes: an OLE2 file goes by its path to readXlsFile, while a zip archive or text goes on as
 * bytes already read. The .xls route crosses a process boundary: readXlsHere does the work in the
 * isolated call, and its SheetRead comes back as bytes that deserialized rebuilds. Failures found
 * here travel in SheetRead::error as a message ending in the path.
 */
#include "exchange/sheet_readers.h"

#include "platform/isolated_call.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <freexl.h>

#include <cmath>

namespace {
const QByteArray Ole2Magic = QByteArray::fromHex("d0cf11e0a1b11ae1");
const QByteArray ZipMagic = QByteArrayLiteral("PK\x03\x04");

QString cut(QString text, int limit)
{
    if (text.size() > limit)
        text.truncate(limit);
    return text;
}

// Closes the FreeXL handle on every way out of a function. FreeXL stores the handle through out();
// one that is still null is not closed. A copy would close the same handle twice, so it is used as
// a local only.
class XlsHandle {
public:
    ~XlsHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void** out() { return &m_handle; }
    const void* get() const { return m_handle; }

private:
    const void* m_handle = nullptr;
};
} // namespace

// A whole number goes through qint64 to avoid an exponent: 13912345678.0 gives "13912345678". The
// 1e15 bound also keeps that cast in range. NaN and infinity give an empty text.
QString numberCellText(double value)
{
    if (!std::isfinite(value))
        return QString();
    // A spreadsheet keeps 15 significant digits: a whole number below that is
    // shown whole, whatever its size (a mobile number has 11 digits).
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3", and 39940.625 stays as it is.
    return QString::number(value, 'g', 15);
}

QString decodeUnmarkedText(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error; otherwise the decoder would
    // keep it for a next call and report none.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // GB18030 holds GBK and GB2312; bytes that are none of them become U+FFFD.
    QStringDecoder gb("GB18030");
    // Whether Qt knows GB18030 depends on how it was built, so GBK is the second choice.
    if (gb.isValid())
        return gb(bytes);
    QStringDecoder gbk("GBK");
    return gbk(bytes);
}

QString decodeTextFile(const QByteArray& bytes)
{
    // A mark settles the encoding: damaged bytes after it do not lead to the GB18030 attempt. The
    // mark itself is skipped and never reaches the first cell.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d(QByteArrayView(bytes).sliced(2));
    }
    return decodeUnmarkedText(bytes);
}

// FreeXL holds every cell of the sheet the file claims, read or not: a sheet
// that claims more than this is refused before FreeXL makes room for it.
constexpr quint64 MostXlsCells = 65536ULL * 64;

namespace {
// The cells the first sheet claims, or 0 when the file cannot tell.
quint64 claimedCells(const QByteArray& path)
{
    // Opened for information only, the file gives its dimensions without FreeXL making room for
    // the cells.
    XlsHandle info;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_open_info(path.constData(), info.out()) != FREEXL_OK ||
        freexl_select_active_worksheet(info.get(), 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(info.get(), &rows, &columns) != FREEXL_OK)
        return 0;
    // Widened before multiplying: 100000 rows by 65535 columns would wrap in 32 bits and could
    // slip under the limit.
    return quint64(rows) * columns;
}
} // namespace

namespace {
SheetRead readXlsHere(const QString& path, const SheetLimits& limits)
{
    SheetRead read;
    // This has to come before freexl_open, which loads the cells. A claim of 65536 rows by 256
    // columns is refused, one by 64 columns just passes. A claim of 0 passes too, and the steps
    // below then report what is wrong with the file.
    if (claimedCells(QFile::encodeName(path)) > MostXlsCells) {
        read.error = QStringLiteral("Excel文件的工作表行列太多，请删除多余的行和列后再导入：") + path;
        return read;
    }
    XlsHandle xls;
    if (freexl_open(QFile::encodeName(path).constData(), xls.out()) != FREEXL_OK) {
        read.error = QStringLiteral("文件不是可读的Excel文件，或已损坏：") + path;
        return read;
    }
    unsigned int password = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        read.error = QStringLiteral("Excel文件设有密码，请先在Excel中取消密码再导入：") + path;
        return read;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(xls.get(), 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(xls.get(), &rows, &columns) != FREEXL_OK) {
        read.error = QStringLiteral("Excel文件中没有可读的工作表：") + path;
        return read;
    }
    // A negative limit becomes 0 before the conversion; -1 as unsigned would be 4294967295 and
    // lift the limit.
    const unsigned int rowCount = std::min<unsigned int>(rows, unsigned(std::max(0, limits.rows)));
    const int columnCount = std::min<int>(columns, limits.columns);
    read.rows.reserve(rowCount);
    for (unsigned int r = 0; r < rowCount; ++r) {
        QStringList cells;
        cells.reserve(columnCount);
        for (int c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell;
            QString text;
            if (freexl_get_cell_value(xls.get(), r, static_cast<unsigned short>(c), &cell) == FREEXL_OK) {
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    text = QString::number(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    text = numberCellText(cell.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (cell.value.text_value)
                        text = cut(QString::fromUtf8(cell.value.text_value), limits.cellLength);
                    break;
                default:
                    break;
                }
            }
            // Appended even when the cell could not be read or has no text, so that an index in
            // the list stays the column number.
            cells.append(text);
        }
        // Only the empty tail goes: "a", "", "c", "", "" keeps three cells. A row left with none
        // is still pushed, which keeps row numbers true to the sheet.
        while (!cells.isEmpty() && cells.constLast().isEmpty())
            cells.removeLast();
        read.rows.push_back(std::move(cells));
    }
    return read;
}

// Writes the error, the row count, then each row; deserialized must read them in the same order
// and types.
QByteArray serialized(const SheetRead& read)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << read.error << quint32(read.rows.size());
    for (const QStringList& row : read.rows)
        out << row;
    return bytes;
}

std::optional<SheetRead> deserialized(const QByteArray& bytes)
{
    SheetRead read;
    QDataStream in(bytes);
    quint32 rows = 0;
    in >> read.error >> rows;
    // The status check ends the loop at the first failed read, so a count larger than the data
    // does not keep adding rows.
    for (quint32 r = 0; r < rows && in.status() == QDataStream::Ok; ++r) {
        QStringList row;
        in >> row;
        read.rows.push_back(std::move(row));
    }
    // Bytes left over mean a mismatch just as missing ones do, and the whole answer is dropped.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return read;
}
} // namespace

SheetRead readXlsFile(const QString& path, const SheetLimits& limits)
{
    // FreeXL crashes on some damaged files (an invalid free in a file whose
    // records lie about their sizes) and reads past its buffers on others:
    // it reads in a process of its own, which is all such a file can take
    // down. A sheet of 10,000 contacts reads in a fraction of a second.
    constexpr int MostSeconds = 60;
    constexpr qint64 MostAnswer = 512LL * 1024 * 1024;
    const std::optional<QByteArray> answer =
        runIsolated([&] { return serialized(readXlsHere(path, limits)); }, MostSeconds * 1000, MostAnswer);
    // A missing answer and one that does not parse end alike, as a damaged file. An error
    // readXlsHere found itself arrives inside the SheetRead and is passed on.
    std::optional<SheetRead> read = answer ? deserialized(*answer) : std::nullopt;
    if (!read) {
        SheetRead damaged;
        damaged.error = QStringLiteral("文件不是可读的Excel文件，或已损坏：") + path;
        return damaged;
    }
    return std::move(*read);
}

SheetRead readSheetFile(const QString& path, const SheetLimits& limits)
{
    SheetRead read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.error = QStringLiteral("无法打开文件：") + path;
        return read;
    }
    if (file.size() > LargestSheetFile) {
        read.error = QStringLiteral("文件太大，无法导入：") + path;
        return read;
    }
    // peek leaves the position at the start, so readAll below still gets the whole file.
    const QByteArray head = file.peek(8);
    if (head.startsWith(Ole2Magic)) {
        file.close();
        return readXlsFile(path, limits);
    }
    const QByteArray bytes = file.readAll();
    // Content goes before the extension: a zip archive named .csv is still read as .xlsx.
    if (bytes.startsWith(ZipMagic))
        return readXlsxBytes(bytes, limits);
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Text under an Excel extension is refused; any other extension, or none, is read as CSV.
    if (suffix == u"xls" || suffix == u"xlsx") {
        read.error = QStringLiteral("文件不是可读的Excel文件，或已损坏：") + path;
        return read;
    }
    return readCsvBytes(bytes, limits);
}
