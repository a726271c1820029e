#include "exchange/xls_writer.h"

#include "exchange/compound_file.h"

#include <QHash>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>

namespace {
constexpr quint16 BofRecord = 0x0809;
constexpr quint16 EofRecord = 0x000A;
constexpr quint16 CodePageRecord = 0x0042;
constexpr quint16 Window1Record = 0x003D;
constexpr quint16 FontRecord = 0x0031;
constexpr quint16 XfRecord = 0x00E0;
constexpr quint16 StyleRecord = 0x0293;
constexpr quint16 BoundSheetRecord = 0x0085;
constexpr quint16 SstRecord = 0x00FC;
constexpr quint16 ContinueRecord = 0x003C;
constexpr quint16 ExtSstRecord = 0x00FF;
constexpr quint16 ColInfoRecord = 0x007D;
constexpr quint16 DimensionsRecord = 0x0200;
constexpr quint16 LabelSstRecord = 0x00FD;
constexpr quint16 NumberRecord = 0x0203;
constexpr quint16 Window2Record = 0x023E;
constexpr quint16 MergedCellsRecord = 0x00E5;
// The most data one record carries; the SST goes on in CONTINUE records.
constexpr int MaxRecordData = 8224;
// XF 0..14 are the style XFs every workbook has, 15 the default cell format.
constexpr quint16 CellXf = 15;
constexpr quint16 CodePageUtf16 = 1200;
const QString SheetName = QStringLiteral("通讯录");
const QString FontName = QStringLiteral("宋体");

class Bytes {
public:
    explicit Bytes(QByteArray& into) : m_b(into) {}
    void u8(quint8 v) { m_b.append(char(v)); }
    void u16(quint16 v)
    {
        char raw[2];
        qToLittleEndian(v, raw);
        m_b.append(raw, 2);
    }
    void u32(quint32 v)
    {
        char raw[4];
        qToLittleEndian(v, raw);
        m_b.append(raw, 4);
    }
    void f64(double v)
    {
        char raw[8];
        qToLittleEndian(v, raw);
        m_b.append(raw, 8);
    }
    void units(const QChar* text, qsizetype count, bool compressed)
    {
        for (qsizetype i = 0; i < count; ++i) {
            if (compressed)
                u8(quint8(text[i].unicode()));
            else
                u16(text[i].unicode());
        }
    }
    // Starts a record whose length is set by end().
    void begin(quint16 type)
    {
        u16(type);
        m_lengthAt = m_b.size();
        u16(0);
    }
    void end() { qToLittleEndian(quint16(m_b.size() - m_lengthAt - 2), m_b.data() + m_lengthAt); }
    qsizetype size() const { return m_b.size(); }
    // Data bytes written to the record begun last.
    int recordLength() const { return int(m_b.size() - m_lengthAt - 2); }
    qsizetype recordStart() const { return m_lengthAt - 2; }

private:
    QByteArray& m_b;
    qsizetype m_lengthAt = 0;
};

bool fitsOneByte(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// A short string (fonts, sheet names): a one-byte count and a flag byte.
void shortString(Bytes& b, const QString& text)
{
    b.u8(quint8(text.size()));
    b.u8(1);
    b.units(text.constData(), text.size(), false);
}

QString cellText(const QString& text)
{
    if (text.size() <= XlsMaxCellText)
        return text;
    const qsizetype cut = text.at(XlsMaxCellText - 1).isHighSurrogate() ? XlsMaxCellText - 1 : XlsMaxCellText;
    return text.left(cut);
}

// The cells of the sheet substream, and the strings they refer to.
struct SheetCells {
    QByteArray records;
    QList<QString> strings; // unique, in order of first use
    QHash<QString, quint32> index;
    quint32 references = 0;

    void text(quint16 row, quint16 column, const QString& value)
    {
        const QString t = cellText(value);
        auto found = index.constFind(t);
        quint32 at;
        if (found == index.cend()) {
            at = quint32(strings.size());
            index.insert(t, at);
            strings.append(t);
        } else {
            at = *found;
        }
        ++references;
        Bytes b(records);
        b.begin(LabelSstRecord);
        b.u16(row);
        b.u16(column);
        b.u16(CellXf);
        b.u32(at);
        b.end();
    }
    void number(quint16 row, quint16 column, double value)
    {
        Bytes b(records);
        b.begin(NumberRecord);
        b.u16(row);
        b.u16(column);
        b.u16(CellXf);
        b.f64(value);
        b.end();
    }
};

void writeBof(Bytes& b, quint16 kind)
{
    b.begin(BofRecord);
    b.u16(0x0600); // BIFF8
    b.u16(kind);
    b.u16(0x0DBB); // build and year of the Excel 97 that first wrote BIFF8
    b.u16(0x07CC);
    b.u32(0);
    b.u32(0x00000006);
    b.end();
}

void writeXf(Bytes& b, bool style)
{
    b.begin(XfRecord);
    b.u16(0);                       // font 0
    b.u16(0);                       // format General
    b.u16(style ? 0xFFF5 : 0x0001); // locked; a style XF has no parent, a cell XF takes style 0
    b.u8(0x20);                     // aligned to the bottom
    b.u8(0);
    b.u8(0);
    b.u8(style ? 0xF4 : 0x00);
    b.u32(0);
    b.u32(0);
    b.u16(0x20C0); // pattern colours: system foreground and background
    b.end();
}

// The shared string table: a string's two-byte count and flag byte never
// part; its characters go on in the next CONTINUE record behind a flag byte
// of their own, and never between the halves of a surrogate pair.
struct SstPlacement {
    quint32 streamPosition;
    quint16 recordOffset;
};

std::vector<SstPlacement> writeSst(Bytes& b, const SheetCells& cells, int bucketSize)
{
    std::vector<SstPlacement> buckets;
    b.begin(SstRecord);
    b.u32(cells.references);
    b.u32(quint32(cells.strings.size()));
    for (qsizetype s = 0; s < cells.strings.size(); ++s) {
        const QString& text = cells.strings.at(s);
        const bool compressed = fitsOneByte(text);
        const int unitSize = compressed ? 1 : 2;
        if (MaxRecordData - b.recordLength() < 3 + unitSize) {
            b.end();
            b.begin(ContinueRecord);
        }
        if (s % bucketSize == 0)
            buckets.push_back({quint32(b.size()), quint16(b.size() - b.recordStart())});
        b.u16(quint16(text.size()));
        b.u8(compressed ? 0 : 1);
        qsizetype done = 0;
        while (done < text.size()) {
            qsizetype take =
                std::min<qsizetype>((MaxRecordData - b.recordLength()) / unitSize, text.size() - done);
            if (take > 0 && done + take < text.size() && text.at(done + take - 1).isHighSurrogate())
                --take;
            if (take == 0) {
                b.end();
                b.begin(ContinueRecord);
                b.u8(compressed ? 0 : 1);
                continue;
            }
            b.units(text.constData() + done, take, compressed);
            done += take;
        }
    }
    b.end();
    return buckets;
}

QByteArray globals(const SheetCells& cells, quint32* boundSheetPositionAt)
{
    QByteArray g;
    Bytes b(g);
    writeBof(b, 0x0005);
    b.begin(CodePageRecord);
    b.u16(CodePageUtf16);
    b.end();
    b.begin(Window1Record);
    b.u16(0);
    b.u16(0);
    b.u16(0x3000);
    b.u16(0x2000);
    b.u16(0x0038); // horizontal and vertical scroll bars, sheet tabs
    b.u16(0);
    b.u16(0);
    b.u16(1);
    b.u16(0x0258);
    b.end();
    // Four fonts: Excel counts past a font 4 it never writes.
    for (int f = 0; f < 4; ++f) {
        b.begin(FontRecord);
        b.u16(220); // 11 points, in twentieths
        b.u16(0);
        b.u16(0x7FFF); // window text colour
        b.u16(400);    // normal weight
        b.u16(0);
        b.u8(0);
        b.u8(0);
        b.u8(0x86); // GB2312 character set
        b.u8(0);
        shortString(b, FontName);
        b.end();
    }
    for (int x = 0; x < CellXf; ++x)
        writeXf(b, true);
    writeXf(b, false);
    b.begin(StyleRecord);
    b.u16(0x8000); // built-in style on XF 0
    b.u8(0);       // Normal
    b.u8(0xFF);
    b.end();
    b.begin(BoundSheetRecord);
    *boundSheetPositionAt = quint32(b.size());
    b.u32(0); // the sheet's position, known once the globals are done
    b.u8(0);  // visible
    b.u8(0);  // worksheet
    shortString(b, SheetName);
    b.end();
    const int bucketSize = std::max(8, int(cells.strings.size() / 128) + 1);
    const std::vector<SstPlacement> buckets = writeSst(b, cells, bucketSize);
    b.begin(ExtSstRecord);
    b.u16(quint16(bucketSize));
    for (const SstPlacement& bucket : buckets) {
        b.u32(bucket.streamPosition);
        b.u16(bucket.recordOffset);
        b.u16(0);
    }
    b.end();
    b.begin(EofRecord);
    b.end();
    return g;
}

QByteArray sheetStart(int rows, int columns)
{
    QByteArray s;
    Bytes b(s);
    writeBof(b, 0x0010);
    b.begin(ColInfoRecord);
    b.u16(0);
    b.u16(quint16(std::max(columns, 1) - 1));
    b.u16(16 * 256); // sixteen characters wide
    b.u16(CellXf);
    b.u16(0);
    b.u16(0);
    b.end();
    b.begin(DimensionsRecord);
    b.u32(0);
    b.u32(quint32(rows));
    b.u16(0);
    b.u16(quint16(columns));
    b.u16(0);
    b.end();
    return s;
}

QByteArray sheetEnd(int columns)
{
    QByteArray s;
    Bytes b(s);
    b.begin(Window2Record);
    b.u16(0x06B6); // grid lines, headings, zeros, outline symbols; the sheet selected
    b.u16(0);
    b.u16(0);
    b.u16(64); // default grid-line colour
    b.u16(0);
    b.u16(0);
    b.u16(0);
    b.u32(0);
    b.end();
    if (columns > 1) {
        b.begin(MergedCellsRecord);
        b.u16(1);
        b.u16(0);
        b.u16(0);
        b.u16(0);
        b.u16(quint16(columns - 1));
        b.end();
    }
    b.begin(EofRecord);
    b.end();
    return s;
}
} // namespace

bool writeXlsSheet(const ExportSheet& sheet, QIODevice& out)
{
    const int columns = int(sheet.headers.size());
    const int rows = sheet.rowCount + 2;
    SheetCells cells;
    // LABELSST records are 14 bytes, NUMBER records 18.
    cells.records.reserve(qsizetype(rows) * columns * 15);
    if (!sheet.title.isEmpty())
        cells.text(0, 0, sheet.title);
    for (int c = 0; c < columns; ++c)
        if (!sheet.headers.at(c).isEmpty())
            cells.text(1, quint16(c), sheet.headers.at(c));
    std::vector<SheetValue> values;
    for (int r = 0; r < sheet.rowCount; ++r) {
        values.assign(std::size_t(columns), SheetValue{});
        sheet.readRow(r, values);
        const quint16 row = quint16(r + 2);
        for (int c = 0; c < columns; ++c) {
            const SheetValue& v = values[std::size_t(c)];
            if (v.kind == SheetValue::Number)
                cells.number(row, quint16(c), v.number);
            else if (v.kind != SheetValue::Blank && !v.text.isEmpty())
                cells.text(row, quint16(c), v.text);
        }
    }
    quint32 boundSheetPositionAt = 0;
    QByteArray head = globals(cells, &boundSheetPositionAt);
    qToLittleEndian(quint32(head.size()), head.data() + boundSheetPositionAt);
    const QByteArray start = sheetStart(rows, columns);
    const QByteArray end = sheetEnd(columns);
    return CompoundFile::writeWorkbook(out, {head, start, cells.records, end});
}
