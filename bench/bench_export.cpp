// Exporting a whole book of 100,000 contacts (or the sizes given) in each file
// type, beside the baseline of writing the same cells as plain CSV, with the
// peak memory after each type (the types run from the lightest on, so a rise
// of the peak belongs to the type that caused it).
//   bench_export [CONTACTS ...]
#include "contacts/contact_book.h"
#include "exchange/contact_export.h"
#include "platform/clock.h"
#include "sample_book_file.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
int measure(const QString& sample, int contacts)
{
    QTemporaryDir scratch;
    BenchBook::openCopy(sample, scratch);
    ContactBook book;
    book.load();
    book.finishLoading();
    std::vector<qint64> ids;
    for (int slot : book.liveSlotsById())
        ids.push_back(book.idAt(slot));
    const ExportSheet sheet =
        ContactExport::bookSheet(book, ids, QStringLiteral("通讯录"), Clock::current().today());
    std::printf("%d contacts, %d rows of %lld columns\n", contacts, sheet.rowCount,
                qlonglong(sheet.headers.size()));
    BenchBook::printMemory("book loaded");
    struct Type {
        const char* label;
        ExportFormat format;
        const char* name;
    };
    const Type types[] = {{"CSV (baseline)", ExportFormat::Csv, "list.csv"},
                          {"vCard", ExportFormat::VCard, "list.vcf"},
                          {"xls", ExportFormat::Xls, "list.xls"},
                          {"xlsx", ExportFormat::Xlsx, "list.xlsx"}};
    for (const Type& type : types) {
        if (!sheetFits(sheet, type.format)) {
            std::printf("%-16s refused: more rows than the type holds\n", type.label);
            continue;
        }
        const QString path = scratch.filePath(QString::fromLatin1(type.name));
        const BenchBook::Timing t = BenchBook::medianMs([&] { writeExportFile(sheet, path, type.format); }, 3);
        std::printf("%-16s %8.0f ms wall %8.0f ms CPU   %7.1f MB file\n", type.label, t.wall, t.cpu,
                    QFileInfo(path).size() / 1048576.0);
        BenchBook::printMemory("  after it");
    }
    Database::close();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    BenchBook::makeIfAsked(argc, argv);
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes << XlsMaxRows - 2 << 100000;
    for (int contacts : sizes)
        if (measure(BenchBook::ensure(contacts, argv[0]), contacts) != 0)
            return 1;
    BenchBook::printProcessCpu();
    return 0;
}
