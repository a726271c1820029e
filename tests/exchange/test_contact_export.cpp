/*
 * Checks how contacts become export files: the proposed file name, the format chosen from the
 * extension, and the text that the CSV and vCard writers produce. The writers are fed by a small
 * hand-made sheet whose values contain the characters each format must quote or escape. A separate
 * test builds a sheet from stored contacts by way of ContactBook and inspects its cells directly.
 * The last one writes real files and has LibreOffice read them back, so the result is also judged
 * by a program other than this one.
 */
#include "contacts/contact_book.h"
#include "exchange/contact_export.h"
#include "exchange/csv_writer.h"
#include "exchange/vcard_writer.h"
#include "platform/locale_formats.h"
#include "store/contact_table.h"
#include "store/ole_date.h"
#include "support/sheet_readback.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QBuffer>
#include <QDir>
#include <QtTest>

namespace {
// The values are chosen to be awkward: a character outside the 16-bit range, a comma with quotes,
// a semicolon, a line break and trailing backslashes. Changing any of them changes the literal
// lines expected by the tests below.
ExportSheet twoContacts()
{
    ExportSheet sheet;
    sheet.title = QStringLiteral("通讯录");
    sheet.headers = ContactExport::memberCaptions();
    sheet.rowCount = 2;
    // The callback fills cells supplied by the caller, which must have at least 12 of them.
    // Columns it does not set keep what they held; row 1 leaves the date in cells[9] alone, so
    // cells have to be blank before each row is read.
    sheet.readRow = [](int r, std::vector<SheetValue>& cells) {
        cells[0] = SheetValue::ofText(r == 0 ? QStringLiteral("张𠮷") : QStringLiteral("Li, \"Lee\""));
        cells[1] = SheetValue::ofText(QStringLiteral("青禾;公司"));
        cells[2] = SheetValue::ofText(r == 0 ? QStringLiteral("北京市\r\n海淀区") : QString());
        cells[6] = SheetValue::ofText(QStringLiteral("1380000000%1").arg(r));
        cells[8] = SheetValue::ofText(QStringLiteral("客户\\北京\\"));
        // A date carries both its display text and its numeric OLE value, so a writer can use
        // whichever suits its format.
        if (r == 0)
            cells[9] = {SheetValue::Date, QStringLiteral("1990-03-04"), OleDate::fromDate(QDate(1990, 3, 4))};
        cells[11] = SheetValue::ofText(QStringLiteral("10001"));
    };
    return sheet;
}
} // namespace

class TestContactExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void proposedNames_data();
    void proposedNames();
    void formatFollowsTheExtension();
    void csvQuotesAsRfc4180();
    void vCardCards();
    void bookSheetColumns();
    void xlsxAndCsvReadBackInLibreOffice();
};

void TestContactExport::proposedNames_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    // clang-format off
    QTest::newRow("design text")  << QStringLiteral("分组通讯录 提示：联系人 公司可输入拼音编码查询") << QStringLiteral("我的分组通讯录 .xls");
    QTest::newRow("group path")   << QStringLiteral("通讯录客户\\北京\\")                            << QStringLiteral("我的通讯录客户I北京I.xls");
    QTest::newRow("cleaned")      << QStringLiteral("通讯录a/b:c|d*e<f>g，h\\")                     << QStringLiteral("我的通讯录abcdefghI.xls");
    QTest::newRow("all contacts") << QStringLiteral("通讯录")                                        << QStringLiteral("我的通讯录.xls");
    // clang-format on
}

void TestContactExport::proposedNames()
{
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QCOMPARE(ContactExport::proposedListFileName(caption), name);
}

// The extension is matched without regard to case, and one that is not recognised, such as .txt,
// falls back to Xls. Looking a format up by name is stricter: "pdf" gives no value at all.
void TestContactExport::formatFollowsTheExtension()
{
    QCOMPARE(exportFormatOfPath(QStringLiteral("/a/b.XLSX")), ExportFormat::Xlsx);
    QCOMPARE(exportFormatOfPath(QStringLiteral("/a/b.csv")), ExportFormat::Csv);
    QCOMPARE(exportFormatOfPath(QStringLiteral("/a/b.vcf")), ExportFormat::VCard);
    QCOMPARE(exportFormatOfPath(QStringLiteral("/a/b.xls")), ExportFormat::Xls);
    QCOMPARE(exportFormatOfPath(QStringLiteral("/a/b.txt")), ExportFormat::Xls);
    QCOMPARE(exportFormatNamed(QStringLiteral("pdf")), std::nullopt);
}

void TestContactExport::csvQuotesAsRfc4180()
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QVERIFY(writeCsvSheet(twoContacts(), out));
    const QByteArray bytes = out.data();
    // The UTF-8 byte order mark takes three bytes, hence the mid(3) wherever the text itself is
    // examined.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Splitting at \n ignores quoting and leaves \r at the end of each line. The first contact's
    // address contains a line break, so its record spans lines[2] and lines[3], and the second
    // contact starts at lines[4].
    const QList<QByteArray> lines = bytes.mid(3).split('\n');
    QCOMPARE(lines[0], QByteArray("\xE9\x80\x9A\xE8\xAE\xAF\xE5\xBD\x95\r")); // 通讯录
    QCOMPARE(QString::fromUtf8(lines[2]), QStringLiteral("张𠮷,青禾;公司,\"北京市\r"));
    QCOMPARE(QString::fromUtf8(lines[3]),
             QStringLiteral("海淀区\",,,,13800000000,,客户\\北京\\,1990-03-04,,10001,,,\r"));
    // section() counts plain commas, including the one inside the quoted name, so parts 0 to 2
    // hold just two fields: the name and the company.
    QCOMPARE(QString::fromUtf8(lines[4]).section(u',', 0, 2), QStringLiteral("\"Li, \"\"Lee\"\"\",青禾;公司"));
    // Read back by a parser of the format, every field whole.
    const QList<QStringList> rows = splitCsv(QString::fromUtf8(bytes.mid(3)));
    // Title, captions and two contacts. The line break within the address must not add a row, nor
    // the one that ends the file.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[1], ContactExport::memberCaptions());
    QCOMPARE(rows[2][2], QStringLiteral("北京市\r\n海淀区"));
    QCOMPARE(rows[3][0], QStringLiteral("Li, \"Lee\""));
}

// Most of the searched texts begin and end with \r\n, so they match a complete line and not a part
// of one. They show that semicolons, commas, backslashes and line breaks are escaped with a
// backslash, while double quotes pass unchanged.
void TestContactExport::vCardCards()
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QVERIFY(writeVCardSheet(twoContacts(), out));
    const QString text = QString::fromUtf8(out.data());
    QCOMPARE(text.count(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n")), 2);
    QCOMPARE(text.count(QStringLiteral("END:VCARD\r\n")), 2);
    // The whole name goes into the first of the five parts of N; it is not split into family and
    // given name.
    QVERIFY(text.contains(QStringLiteral("\r\nFN:张𠮷\r\nN:张𠮷;;;;\r\n")));
    QVERIFY(text.contains(QStringLiteral("\r\nTEL;TYPE=CELL:13800000000\r\n")));
    QVERIFY(text.contains(QStringLiteral("\r\nORG:青禾\\;公司\r\n")));
    QVERIFY(text.contains(QStringLiteral("\r\nADR;TYPE=WORK:;;北京市\\n海淀区;;;;\r\n")));
    QVERIFY(text.contains(QStringLiteral("\r\nBDAY:1990-03-04\r\n")));
    QVERIFY(text.contains(QStringLiteral("\r\nCATEGORIES:客户\\\\北京\\\\\r\n")));
    QVERIFY(text.contains(QStringLiteral("\r\nX-QQ:10001\r\n")));
    QVERIFY(text.contains(QStringLiteral("\r\nFN:Li\\, \"Lee\"\r\n")));

    // Folded at 75 bytes, never inside a character, and unfolded whole.
    const QString line = QStringLiteral("NOTE:") + QString(60, u'字') + QStringLiteral("𠮷end");
    const QByteArray folded = vCardFolded(line);
    // The limit is 76 because splitting at \n leaves the \r attached to as many as 75 bytes of
    // content.
    for (const QByteArray& part : folded.split('\n'))
        QVERIFY(part.size() <= 76);
    // A character cut by a fold would decode to replacement characters here.
    QVERIFY(QString::fromUtf8(folded).indexOf(QChar::ReplacementCharacter) < 0);
    // Unfolding removes each line break that is followed by a space. The final \r\n has no space
    // after it and so remains.
    QCOMPARE(QString::fromUtf8(QByteArray(folded).replace("\r\n ", "")), line + QStringLiteral("\r\n"));
}

// Stores two contacts that differ in name, birthday and change mark, then reads the sheet's rows
// for them. It covers the order of rows, an id that no longer exists, and values that must come
// out blank.
void TestContactExport::bookSheetColumns()
{
    TestEnvironment env;
    // Fixes the date format, so the expected texts do not depend on the settings of the machine.
    LocaleFormats::overrideShortDateFormat(QStringLiteral("yyyy/M/d"));
    Contact old;
    old.name = QStringLiteral("老");
    old.mobile = QStringLiteral("13800000001");
    old.birthday = OleDate::fromDate(env.clock.today().addYears(-81)); // the "not recorded" placeholder
    old.lastDate = OleDate::fromDate(QDate(2026, 1, 2));
    old.changeMark = 46000.123456;
    old.fax = QStringLiteral("010-1");
    const qint64 id = ContactTable::insert(old);
    Contact young = old;
    young.name = QStringLiteral("少");
    young.birthday = OleDate::fromDate(QDate(2000, 5, 6));
    young.changeMark.reset();
    const qint64 other = ContactTable::insert(young);
    ContactBook book;
    book.load();
    book.finishLoading();
    const ExportSheet sheet =
        ContactExport::bookSheet(book, {other, 999999, id}, QStringLiteral("通讯录"), env.clock.today());
    QCOMPARE(sheet.headers.size(), 17);
    QCOMPARE(sheet.rowCount, 2); // a contact the book no longer holds is left out
    std::vector<SheetValue> cells(17);
    sheet.readRow(1, cells);
    QCOMPARE(cells[0].text, QStringLiteral("老"));
    QCOMPARE(cells[8].text, QStringLiteral("2026/1/2"));
    // The placeholder birthday, 81 years before the given day, is shown as blank and not as a
    // date.
    QCOMPARE(cells[9].kind, SheetValue::Blank);
    QCOMPARE(cells[14].text, QStringLiteral("010-1"));
    QCOMPARE(cells[16].kind, SheetValue::Number);
    QCOMPARE(cells[16].number, 46000.123456);
    // Blanked before reuse, because cells[16] still holds the number of the other contact and the
    // check below expects that column to be blank.
    cells.assign(17, SheetValue{});
    sheet.readRow(0, cells);
    QCOMPARE(cells[9].text, QStringLiteral("2000/5/6"));
    QCOMPARE(cells[16].kind, SheetValue::Blank);
    // An empty format takes the override away again, so later tests do not inherit it.
    LocaleFormats::overrideShortDateFormat({});
}

// Both formats must give the same rows. The test is skipped, not failed, on a machine without
// LibreOffice.
void TestContactExport::xlsxAndCsvReadBackInLibreOffice()
{
    if (!haveLibreOffice())
        QSKIP("LibreOffice is not installed");
    QTemporaryDir dir;
    const ExportSheet sheet = twoContacts();
    for (const QString name : {QStringLiteral("list.xlsx"), QStringLiteral("list.csv")}) {
        const QString path = dir.filePath(name);
        writeExportFile(sheet, path, exportFormatOfPath(path));
        const std::optional<QList<QStringList>> rows = convertWithLibreOffice(path);
        QVERIFY(rows);
        QCOMPARE(rows->size(), 4);
        // value() answers an empty string for a column the row does not have, so a short row fails
        // the comparison instead of reading out of range.
        QCOMPARE(rows->at(0).value(0), QStringLiteral("通讯录"));
        QCOMPARE(rows->at(1), ContactExport::memberCaptions());
        QCOMPARE(rows->at(2).value(0), QStringLiteral("张𠮷"));
        // The address was written with \r\n but comes back with \n alone.
        QCOMPARE(rows->at(2).value(2), QStringLiteral("北京市\n海淀区"));
        QCOMPARE(rows->at(3).value(0), QStringLiteral("Li, \"Lee\""));
        QCOMPARE(rows->at(3).value(8), QStringLiteral("客户\\北京\\"));
    }
}

QTEST_GUILESS_MAIN(TestContactExport)
#include "test_contact_export.moc"
