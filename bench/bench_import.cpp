// The spreadsheet import with 10,000 rows: reading a .xlsx (written here with
// libxlsxwriter) and a .xls (the same sheet saved by LibreOffice, when it is
// installed) beside FreeXL reading every cell of that .xls, then staging and
// merging the rows into a book of 100,000 contacts (half of them matching a
// contact, half new, in new groups) beside a plain INSERT ... SELECT of the
// same rows.
//   bench_import [CONTACTS]
#include "exchange/contact_file_import.h"
#include "exchange/sheet_readers.h"
#include "sample_book_file.h"
#include "store/contact_table.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <freexl.h>
#include <xlsxwriter.h>

#include <cstdio>

namespace {
constexpr int Rows = 10000;

void report(const char* what, BenchBook::Timing t, const QString& extra = {})
{
    std::printf("%-48s %7.0f ms wall %7.0f ms cpu   %s\n", what, t.wall, t.cpu, qPrintable(extra));
}

// A contact list as an operator keeps one: a title, the headers in row 3, the
// mobile as a number, every second row a mobile of the sample book.
void writeSheet(const QString& path, const std::vector<Contact>& book)
{
    lxw_workbook* workbook = workbook_new(path.toUtf8().constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    worksheet_write_string(sheet, 0, 0, "客户通讯录", nullptr);
    const char* headers[] = {"联系人", "公司", "手机", "座机", "部门", "职务", "备注", "分组", "email", "QQ"};
    for (int c = 0; c < 10; ++c)
        worksheet_write_string(sheet, 2, lxw_col_t(c), headers[c], nullptr);
    for (int i = 0; i < Rows - 3; ++i) {
        const lxw_row_t r = lxw_row_t(i + 3);
        const bool known = i % 2 == 0 && size_t(i) < book.size();
        const QString name = known ? book[size_t(i)].name : QStringLiteral("导入%1").arg(i);
        const double mobile = known ? book[size_t(i)].mobile.toDouble() : 15800000000.0 + i;
        worksheet_write_string(sheet, r, 0, name.toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, r, 1, "青禾科技有限公司", nullptr);
        worksheet_write_number(sheet, r, 2, mobile, nullptr);
        const QString landline = QStringLiteral("010-66%1").arg(i, 6, 10, QLatin1Char('0'));
        worksheet_write_string(sheet, r, 3, landline.toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, r, 4, "销售部", nullptr);
        worksheet_write_string(sheet, r, 5, "经理", nullptr);
        worksheet_write_string(sheet, r, 6, "老客户", nullptr);
        worksheet_write_string(sheet, r, 7, QStringLiteral("导入\\第%1组\\").arg(i % 40).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, r, 8, "someone@example.com", nullptr);
        worksheet_write_number(sheet, r, 9, 100000 + i, nullptr);
    }
    workbook_close(workbook);
}

// The baseline: FreeXL alone, every cell of the first sheet.
qint64 freexlEveryCell(const QString& path)
{
    const void* handle = nullptr;
    if (freexl_open(path.toUtf8().constData(), &handle) != FREEXL_OK)
        return -1;
    unsigned int rows = 0;
    unsigned short columns = 0;
    freexl_select_active_worksheet(handle, 0);
    freexl_worksheet_dimensions(handle, &rows, &columns);
    qint64 cells = 0;
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) == FREEXL_OK && cell.type != FREEXL_CELL_NULL)
                ++cells;
        }
    freexl_close(handle);
    return cells;
}

QString savedAsXls(const QString& xlsx, const QTemporaryDir& dir)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return {};
    QProcess::execute(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
                                QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                QStringLiteral("xls:MS Excel 97"), QStringLiteral("--outdir"), dir.path(), xlsx});
    const QString xls = dir.filePath(QStringLiteral("sheet.xls"));
    return QFileInfo::exists(xls) ? xls : QString();
}
} // namespace

int main(int argc, char** argv)
{
    BenchBook::makeIfAsked(argc, argv);
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const QString sample = BenchBook::ensure(count, argv[0]);
    QTemporaryDir dir;
    BenchBook::openCopy(sample, dir);

    const QString xlsx = dir.filePath(QStringLiteral("sheet.xlsx"));
    writeSheet(xlsx, ContactTable::all());
    const QString xls = savedAsXls(xlsx, dir);
    BenchBook::printMemory("before reading");

    SheetLimits limits;
    limits.rows = Rows;
    limits.columns = 25;
    if (!xls.isEmpty()) {
        qint64 cells = 0;
        const BenchBook::Timing baseline = BenchBook::medianMs([&] { cells = freexlEveryCell(xls); }, 5);
        report("baseline: FreeXL reading every cell of the .xls", baseline, QStringLiteral("%1 cells").arg(cells));
        size_t rows = 0;
        const BenchBook::Timing read = BenchBook::medianMs([&] { rows = readSheetFile(xls, limits).rows.size(); }, 5);
        // FreeXL reads in a child process, whose CPU time this process does
        // not count: the wall clock compares.
        report("reading the .xls", read,
               QStringLiteral("%1 rows, %2x the baseline (wall; the reading child's cpu not counted)")
                   .arg(rows)
                   .arg(read.wall / baseline.wall, 0, 'f', 2));
        size_t xlsxRows = 0;
        const BenchBook::Timing readX =
            BenchBook::medianMs([&] { xlsxRows = readSheetFile(xlsx, limits).rows.size(); }, 5);
        report("reading the .xlsx", readX,
               QStringLiteral("%1 rows, %2x the baseline (cpu)").arg(xlsxRows).arg(readX.cpu / baseline.cpu, 0, 'f', 2));
    } else {
        std::printf("no LibreOffice to save the .xls: the .xls and its FreeXL baseline are left out\n");
        size_t xlsxRows = 0;
        report("reading the .xlsx",
               BenchBook::medianMs([&] { xlsxRows = readSheetFile(xlsx, limits).rows.size(); }, 5),
               QStringLiteral("%1 rows").arg(xlsxRows));
    }
    BenchBook::printMemory("after reading");

    ImportFileRead staged;
    const BenchBook::Timing staging = BenchBook::medianMs([&] { staged = LoadImportFile(xlsx); }, 1);
    report("reading and staging the .xlsx in sms_chose", staging, QStringLiteral("%1 rows").arg(staged.rows.size()));
    const BenchBook::Timing plain = BenchBook::medianMs(
        [&] {
            Transaction undone; // rolled back: the merge below meets the book as it was
            runQuery(
                QStringLiteral("INSERT INTO KSMS_lxr (name, company, Mobiletel, tel, BM, zw, bz, fltext, "
                               "QQ, msn, fax, other, email, Address) SELECT lxr, company, tel, zj, bm, zw, bz, "
                               "fz, QQ, MSN, fax, other, email, address FROM sms_chose"));
        },
        1);
    report("baseline: INSERT ... SELECT of the same rows", plain);
    BookImportCounts counts;
    const BenchBook::Timing merge =
        BenchBook::medianMs([&] { counts = mergeStagedImport(QStringLiteral("管理员"), QString()); }, 1);
    report("merging into the book, groups included", merge,
           QStringLiteral("added %1, updated %2, skipped %3, groups created %4, %5x the baseline (cpu)")
               .arg(counts.added)
               .arg(counts.updated)
               .arg(counts.skipped)
               .arg(counts.groupsCreated)
               .arg(merge.cpu / plain.cpu, 0, 'f', 1));
    BenchBook::printMemory("at the end");
    BenchBook::printProcessCpu();
    Database::close();
    return 0;
}
