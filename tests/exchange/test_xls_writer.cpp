/*
 * Writes sheets as .xls files and checks them from the outside, with FreeXL, with LibreOffice
 * where it is installed, and with a small reader of the compound file container written here. The
 * cell tests build an ExportSheet, send it through writeExportFile and compare what a foreign
 * reader returns with the rows they started from. The container tests skip the sheet and hand raw
 * bytes to the compound file writer, then follow the sector chains back to the same bytes. Sizes
 * sit right at the limits of the format, where one more row or byte changes the outcome.
 */
#include "exchange/compound_file.h"
#include "exchange/export_sheet.h"
#include "exchange/xls_writer.h"
#include "platform/app_error.h"
#include "support/sheet_readback.h"
#include "support/test_files.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {
// A sheet of fixed rows: a cell is a QString (text), a double (number) or
// nothing (blank).
ExportSheet sheetOf(const QString& title, const QStringList& headers, const QList<QVariantList>& rows)
{
    // The row function holds its own copy of the rows, so the sheet may outlive the list passed
    // in. It sets only cells with a value and expects the caller to hand it enough blank cells, as
    // it neither resizes nor clears them.
    ExportSheet sheet;
    sheet.title = title;
    sheet.headers = headers;
    sheet.rowCount = int(rows.size());
    sheet.readRow = [rows](int r, std::vector<SheetValue>& cells) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            // Only a double becomes a number; an int in the test data would be written as text.
            if (v.typeId() == QMetaType::Double)
                cells[std::size_t(c)] = {SheetValue::Number, {}, v.toDouble()};
            else if (v.isValid())
                cells[std::size_t(c)] = SheetValue::ofText(v.toString());
        }
    };
    return sheet;
}

// The rows FreeXL should give back: title, headers, the cells.
QList<QVariantList> expectedRows(const ExportSheet& sheet, const QList<QVariantList>& rows)
{
    // The title fills one cell, but the reader returns rows of equal width, so the rest is filled
    // with blanks.
    QVariantList title{sheet.title};
    while (title.size() < sheet.headers.size())
        title.append(QVariant());
    QList<QVariantList> all{title};
    QVariantList headers;
    for (const QString& h : sheet.headers)
        headers.append(h);
    all.append(headers);
    // This overload adds the rows one by one, not the list as a single element.
    all.append(rows);
    return all;
}

// The stream a compound file holds, found the way a reader finds it: the FAT
// sectors listed in the header and the DIFAT chain, the FAT, the chain of the
// second directory entry. Fails the test on any inconsistency.
QByteArray streamOf(const QByteArray& file)
{
    // Errors come back as short texts in place of the stream, so a comparison in the calling test
    // fails and shows the reason.
    constexpr int S = 512;
    auto at32 = [&file](qsizetype offset) { return qFromLittleEndian<quint32>(file.constData() + offset); };
    // The header takes the first 512 bytes, so sector 0 starts at 512 and sector n at (n + 1) *
    // 512.
    auto sector = [](quint32 n) { return qsizetype(n + 1) * S; };
    if (file.size() % S != 0 || !file.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return "bad header";
    const quint32 fatCount = at32(44);
    QList<quint32> fatSectors;
    // The header has room for 109 FAT sector numbers from offset 76; further ones follow in the
    // DIFAT sectors.
    for (int i = 0; i < 109 && quint32(fatSectors.size()) < fatCount; ++i)
        fatSectors << at32(76 + 4 * i);
    quint32 difat = at32(68);
    quint32 difatCount = 0;
    // The bound by the count at offset 72 ends a chain that runs in a circle; the count check
    // after the loop then reports it.
    while (difat != 0xFFFFFFFE && difatCount <= at32(72)) {
        // A DIFAT sector has 128 entries: 127 FAT sector numbers and, at offset 508, the number of
        // the next DIFAT sector.
        for (int i = 0; i < 127 && quint32(fatSectors.size()) < fatCount; ++i)
            fatSectors << at32(sector(difat) + 4 * i);
        difat = at32(sector(difat) + 508);
        ++difatCount;
    }
    if (difatCount != at32(72) || quint32(fatSectors.size()) != fatCount)
        return "bad DIFAT";
    const quint32 totalSectors = quint32(file.size() / S - 1);
    std::vector<quint32> fat;
    for (quint32 f : fatSectors)
        for (int i = 0; i < 128; ++i)
            fat.push_back(at32(sector(f) + 4 * i));
    if (fat.size() < totalSectors)
        return "FAT too short";
    // The FAT must mark its own sectors with the reserved value, or a reader could take them for
    // data.
    for (quint32 f : fatSectors)
        if (fat[f] != 0xFFFFFFFD)
            return "FAT sector not marked";
    // Directory entries are 128 bytes long, so the second one starts 128 bytes into the sector.
    // The start sector is at 116 in it, the size at 120.
    const qsizetype entry = sector(at32(48)) + 128;
    const quint32 size = at32(entry + 120);
    QByteArray stream;
    quint32 next = at32(entry + 116);
    while (next != 0xFFFFFFFE) {
        // A chain in a circle would soon collect more bytes than the file has, which ends the
        // loop.
        if (next >= totalSectors || stream.size() > file.size())
            return "broken chain";
        stream.append(file.constData() + sector(next), S);
        next = fat[next];
    }
    // The last sector may be partly filled, so less than one sector of padding is allowed: 4097
    // bytes take 9 sectors, or 4608 bytes, with 511 left over.
    if (stream.size() < size || stream.size() - size >= S)
        return "chain and size disagree";
    return stream.left(size);
}
} // namespace

class TestXlsWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cellsReadBack();
    void largeSheetReadsBackWhole();
    void moreRowsThanTheFormatHoldsAreRefused();
    void compoundFileChains_data();
    void compoundFileChains();
    void libreOfficeReadsTheSameCells();

private:
    // Shared by the tests, so each one uses a file name of its own.
    QTemporaryDir m_dir;
};

const QStringList Headers{QStringLiteral("联系人"), QStringLiteral("公司"), QStringLiteral("手机"),
                          QStringLiteral("生日"), QStringLiteral("时间标")};
// Covers characters outside the BMP, quotes, a comma, a line break and blanks. The 0.0 must return
// as a number and not as a blank, and 46005.5234375 has an exact binary form, so it can be
// compared without rounding.
const QList<QVariantList> SmallRows{
    {QStringLiteral("吉𠮷"), QStringLiteral("Café \"Ü\" 有限公司"), QStringLiteral("13800138000"),
     QStringLiteral("2026-12-15"), 46005.5234375},
    {QStringLiteral("Bob, Jr."), QVariant(), QStringLiteral("13900000000"), QVariant(), QVariant()},
    {QStringLiteral("行\r\n二"), QStringLiteral("𠮷𠮷"), QVariant(), QVariant(), 0.0},
};

void TestXlsWriter::cellsReadBack()
{
    const ExportSheet sheet = sheetOf(QStringLiteral("通讯录客户\\北京\\"), Headers, SmallRows);
    const QString path = m_dir.filePath(QStringLiteral("small.xls"));
    writeExportFile(sheet, path, ExportFormat::Xls);
    const std::optional<XlsReadBack> back = readXlsWithFreeXl(path);
    QVERIFY(back);
    // The sheet's tab gets only 通讯录, while the first cell keeps the full title with its
    // backslashes.
    QCOMPARE(back->sheetName, QStringLiteral("通讯录"));
    QCOMPARE(back->rows, expectedRows(sheet, SmallRows));
}

void TestXlsWriter::largeSheetReadsBackWhole()
{
    // The most rows the format holds, every text its own string, some of them
    // thousands of characters long and reaching outside the BMP: the string
    // table runs through many CONTINUE records, strings split across them,
    // and the file passes 7 MB, where the FAT's list goes on in DIFAT sectors.
    const int rowCount = XlsMaxRows - 2;
    QStringList headers;
    for (int c = 0; c < 17; ++c)
        headers << QStringLiteral("列%1").arg(c);
    // Computes a cell from its position alone, so the expected values can be produced again for
    // the comparison without keeping a second table.
    auto cellAt = [](int r, int c) -> QVariant {
        // Values such as 40000 + 1 / 7 have no short binary form, so a number stored with less
        // precision would show.
        if (c == 16)
            return 40000.0 + r / 7.0;
        if (c == 3 && r % 997 == 0)
            return QString(QStringLiteral("长𠮷") + QString(r % 5000 + 1, u'文'));
        if (c == 4 && r % 1201 == 0)
            return QString(r % 9000 + 3, u'a');
        if (c == 5 && r % 3 == 0)
            return QVariant();
        return QStringLiteral("%1-%2-张").arg(r).arg(c);
    };
    ExportSheet sheet;
    sheet.title = QStringLiteral("大表");
    sheet.headers = headers;
    sheet.rowCount = rowCount;
    sheet.readRow = [&cellAt](int r, std::vector<SheetValue>& cells) {
        for (int c = 0; c < 17; ++c) {
            const QVariant v = cellAt(r, c);
            if (v.typeId() == QMetaType::Double)
                cells[std::size_t(c)] = {SheetValue::Number, {}, v.toDouble()};
            else if (v.isValid())
                cells[std::size_t(c)] = SheetValue::ofText(v.toString());
        }
    };
    const QString path = m_dir.filePath(QStringLiteral("large.xls"));
    writeExportFile(sheet, path, ExportFormat::Xls);
    // 109 FAT sectors with 128 entries each cover 13952 sectors, or 7143424 bytes. The 7340032
    // bytes asked for here lie above that, so DIFAT sectors are certain to be needed.
    QVERIFY(QFileInfo(path).size() > 7 * 1024 * 1024);
    // The workbook's BOF record opens the stream the chains lead to.
    QCOMPARE(streamOf(readFileBytes(path)).left(4), QByteArray::fromHex("09081000"));

    const std::optional<XlsReadBack> back = readXlsWithFreeXl(path);
    QVERIFY(back);
    QCOMPARE(back->rows.size(), rowCount + 2);
    QCOMPARE(back->rows[0][0].toString(), sheet.title);
    // Compared by hand so that a difference names its row and column. Row r is found at r + 2,
    // behind title and headers.
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < 17; ++c)
            if (back->rows[r + 2][c] != cellAt(r, c))
                QFAIL(qPrintable(QStringLiteral("row %1 column %2 differs").arg(r).arg(c)));
}

void TestXlsWriter::moreRowsThanTheFormatHoldsAreRefused()
{
    const QString path = m_dir.filePath(QStringLiteral("kept.xls"));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::WriteOnly));
    // Known content, to show later that a refused export leaves an existing file as it was.
    kept.write("before");
    kept.close();
    ExportSheet sheet = sheetOf(QString(), Headers, {});
    // With title and headers this is one row more than the format holds. The row function does
    // nothing, since the count alone must lead to the refusal.
    sheet.rowCount = XlsMaxRows - 1;
    sheet.readRow = [](int, std::vector<SheetValue>&) {};
    QVERIFY(!sheetFits(sheet, ExportFormat::Xls));
    QVERIFY(sheetFits(sheet, ExportFormat::Xlsx));
    try {
        writeExportFile(sheet, path, ExportFormat::Xls);
        // Reached only if no error was thrown.
        QFAIL("written");
    } catch (const AppError& e) {
        QCOMPARE(e.text(), xlsTooManyRowsMessage(XlsMaxRows - 1));
    }
    QCOMPARE(readFileBytes(path), QByteArray("before"));
    // One row less just fits, which fixes the limit from both sides.
    sheet.rowCount = XlsMaxRows - 2;
    QVERIFY(sheetFits(sheet, ExportFormat::Xls));
}

// The FAT also covers the directory, itself and the DIFAT: 13842 + 1 + 109 = 13952 = 109 * 128, so
// it is exactly full. With one DIFAT sector, 29970 + 1 + 236 + 1 = 30208 = 236 * 128, and 236 =
// 109 + 127 numbers use up the list as well.
void TestXlsWriter::compoundFileChains_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<int>("fatSectors");
    QTest::addColumn<int>("difatSectors");
    // The stream fills 13842 sectors with the directory 13843, the last
    // count the header's 109 FAT sectors cover; one byte more needs a 110th
    // FAT sector and the first DIFAT sector; 29970 sectors is the last count
    // one DIFAT sector serves.
    // clang-format off
    QTest::newRow("empty")               << qsizetype(0)              << 1   << 0;
    QTest::newRow("below mini cutoff")   << qsizetype(100)            << 1   << 0;
    QTest::newRow("one sector more")     << qsizetype(4097)           << 1   << 0;
    QTest::newRow("109 FAT sectors")     << qsizetype(13842 * 512)     << 109 << 0;
    QTest::newRow("first DIFAT sector")  << qsizetype(13842 * 512 + 1) << 110 << 1;
    QTest::newRow("one DIFAT full")      << qsizetype(29970 * 512)     << 236 << 1;
    QTest::newRow("second DIFAT sector") << qsizetype(29970 * 512 + 1) << 237 << 2;
    // clang-format on
}

void TestXlsWriter::compoundFileChains()
{
    QFETCH(qsizetype, size);
    QFETCH(int, fatSectors);
    QFETCH(int, difatSectors);
    QByteArray data(size, Qt::Uninitialized);
    // Seeded with the size, so each row gets the same bytes on every run and a failure can be
    // repeated.
    QRandomGenerator random(size);
    for (char& byte : data)
        byte = char(random.bounded(256));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // In two parts, as the writer hands globals and sheet.
    const std::vector<QByteArrayView> parts{QByteArrayView(data.constData(), size / 3),
                                            QByteArrayView(data.constData() + size / 3, size - size / 3)};
    // For 4097 bytes the first part has 1365, so the second one starts in the middle of a sector
    // and must follow without a gap.
    QVERIFY(CompoundFile::writeWorkbook(out, parts));
    const QByteArray file = out.data();
    QCOMPARE(qFromLittleEndian<quint32>(file.constData() + 44), quint32(fatSectors));
    QCOMPARE(qFromLittleEndian<quint32>(file.constData() + 72), quint32(difatSectors));
    const QByteArray stream = streamOf(file);
    // Short streams are padded up to the cutoff, below which a reader would look for them in the
    // mini stream. The sizes 0 and 100 therefore come back longer than they were.
    QCOMPARE(stream.size(), std::max<qsizetype>(size, CompoundFile::MiniStreamCutoff));
    QVERIFY(stream.left(size) == data);
    // The padding must consist of zeros only; where nothing was padded, both sides are 0.
    QVERIFY(stream.mid(size).count('\0') == stream.size() - size);
}

void TestXlsWriter::libreOfficeReadsTheSameCells()
{
    // The program is optional on a test machine, so its absence skips the test instead of failing
    // it.
    if (!haveLibreOffice())
        QSKIP("LibreOffice is not installed");
    const ExportSheet sheet = sheetOf(QStringLiteral("通讯录"), Headers, SmallRows);
    const QString path = m_dir.filePath(QStringLiteral("office.xls"));
    writeExportFile(sheet, path, ExportFormat::Xls);
    const std::optional<QList<QStringList>> rows = convertWithLibreOffice(path);
    QVERIFY(rows);
    QCOMPARE(rows->size(), SmallRows.size() + 2);
    QCOMPARE(rows->at(0).value(0), sheet.title);
    QCOMPARE(rows->at(1), Headers);
    for (int r = 0; r < SmallRows.size(); ++r)
        for (int c = 0; c < Headers.size(); ++c) {
            const QVariant& v = SmallRows[r][c];
            // The converted sheet is text, so numbers are compared in their 15-digit form. Line
            // breaks are reduced to \n on both sides, as the conversion may change their form. A
            // blank is expected as an empty text.
            const QString expected = v.typeId() == QMetaType::Double
                                         ? QString::number(v.toDouble(), 'g', 15)
                                         : v.toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            QCOMPARE(rows->at(r + 2).value(c).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), expected);
        }
}

QTEST_GUILESS_MAIN(TestXlsWriter)
#include "test_xls_writer.moc"
