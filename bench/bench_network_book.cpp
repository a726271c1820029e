// The network address book with 100,000 contacts: building the upload request
// beside a plain join of the same texts, reading a download of 100,000
// records beside a plain count of them, and the import of those records into
// a book of 100,000 contacts (half of them newer versions of contacts there,
// half new, with new groups) beside a plain INSERT ... SELECT of the same rows.
//   bench_network_book [CONTACTS]
#include "platform/clock.h"
#include "platform/gbk.h"
#include "sample_book_file.h"
#include "sms/gateway_protocol.h"
#include "sms/network_book.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/group_table.h"
#include "store/money.h"
#include "store/selection_table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

namespace {
struct Timing {
    double wall;
    double cpu;
};

// Median of several runs, in ms.
Timing medianMs(const std::function<void()>& work, int runs)
{
    std::vector<double> walls, cpus;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double cpu0 = BenchBook::cpuMs();
        timer.start();
        work();
        walls.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpus.push_back(BenchBook::cpuMs() - cpu0);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

void report(const char* what, Timing t, const QString& extra = {})
{
    std::printf("%-48s %7.0f ms wall %7.0f ms cpu   %s\n", what, t.wall, t.cpu, qPrintable(extra));
}

// The downloaded records: every second contact comes back newer with another
// company, the others come as new people in new groups.
std::vector<SelectionRow> downloadedRecords(const std::vector<SelectionRow>& read)
{
    std::vector<SelectionRow> records = read;
    for (size_t i = 0; i < records.size(); ++i) {
        SelectionRow& r = records[i];
        if (i % 2 == 0) {
            r.company = QStringLiteral("新公司");
            r.sjb = QStringLiteral("99999");
        } else {
            r.tel = QStringLiteral("158%1").arg(qulonglong(i), 8, 10, QLatin1Char('0'));
            r.lxr = QStringLiteral("新人%1").arg(i);
            r.zj.clear();
            r.sjb.clear();
            r.fz = QStringLiteral("网络客户\\第%1组\\").arg(i % 50);
        }
    }
    return records;
}
} // namespace

int main(int argc, char** argv)
{
    BenchBook::makeIfAsked(argc, argv);
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const QString book = BenchBook::ensure(count, argv[0]);
    QTemporaryDir dir;
    const QString dataFile = dir.filePath(QStringLiteral("zaveve.mdb"));
    QFile::copy(book, dataFile);
    if (!Database::open(dataFile)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(dataFile));
        return 1;
    }

    std::vector<Contact> contacts;
    const Timing reading_ = medianMs([&] { contacts = ContactTable::all(); }, 1);
    report("reading the contacts", reading_, QStringLiteral("%1 contacts").arg(contacts.size()));

    // 1. The upload request.
    GatewayFields fields;
    fields.AccountNumber = QStringLiteral("13800138000");
    fields.AccountPassword = QStringLiteral("secret");
    // An upload builds its request once, in a fresh buffer: the first run
    // of each side counts, the median of three more shows them with the
    // allocator warmed up.
    qsizetype joined = 0;
    const auto joinTexts = [&] {
        QString all;
        for (const Contact& c : contacts)
            all += c.name + c.company + c.mobile + c.tel + c.department + c.post + c.remark + c.groupPath +
                   c.email + c.qq + c.msn + c.fax + c.address + c.other;
        joined = all.toUtf8().size();
    };
    QByteArray request;
    const auto buildRequest = [&] { request = GatewayRequest::uploadBook(fields, contacts); };
    const Timing joinFirst = medianMs(joinTexts, 1);
    const Timing buildFirst = medianMs(buildRequest, 1);
    const Timing join = medianMs(joinTexts, 3);
    const Timing build = medianMs(buildRequest, 3);
    report("baseline: plain join of the same texts, first", joinFirst, QStringLiteral("%1 bytes").arg(joined));
    report("upload request, first", buildFirst,
           QStringLiteral("%1 bytes, %2x the baseline (cpu)")
               .arg(request.size())
               .arg(buildFirst.cpu / joinFirst.cpu, 0, 'f', 2));
    report("baseline: plain join, median of 3 more", join);
    report("upload request, median of 3 more", build,
           QStringLiteral("%1x the baseline (cpu)").arg(build.cpu / join.cpu, 0, 'f', 2));

    // 2. A download carries the same records back.
    const QString download = Gbk::decode(request);
    request.clear();
    qsizetype counted = 0;
    const Timing count_ = medianMs([&] { counted = download.count(QStringLiteral("</通讯录>")); }, 3);
    std::vector<SelectionRow> read;
    const Timing reading = medianMs([&] { read = readAddressBooks(download); }, 3);
    report("baseline: counting the records", count_, QStringLiteral("%1 records").arg(counted));
    report("reading the downloaded records", reading,
           QStringLiteral("%1 records, %2x the baseline (cpu)")
               .arg(read.size())
               .arg(reading.cpu / count_.cpu, 0, 'f', 1));

    // 3. The import into the book.
    const std::vector<SelectionRow> records = downloadedRecords(read);
    read.clear();
    report("staging the records in sms_chose", medianMs([&] { SelectionTable::replaceAll(records); }, 1));
    const Timing plain = medianMs(
        [&] {
            Transaction undone; // rolled back: the import below meets the book as it was
            runQuery(
                QStringLiteral("INSERT INTO KSMS_lxr (name, company, Mobiletel, tel, BM, zw, bz, fltext, "
                               "QQ, msn, fax, other, email, Address) SELECT lxr, company, tel, zj, bm, zw, bz, "
                               "fz, QQ, MSN, fax, other, email, address FROM sms_chose"));
        },
        1);
    report("baseline: INSERT ... SELECT of the same rows", plain);
    const qint64 groupsBefore = qint64(GroupTable::all().size());
    BookImportCounts counts;
    const Timing import = medianMs([&] { counts = importDownloadedBook(QStringLiteral("管理员")); }, 1);
    report("import into the book, groups included", import,
           QStringLiteral("added %1, updated %2, skipped %3, groups created %4 (of %5), %6x the baseline (cpu)")
               .arg(counts.added)
               .arg(counts.updated)
               .arg(counts.skipped)
               .arg(counts.groupsCreated)
               .arg(groupsBefore + counts.groupsCreated)
               .arg(import.cpu / plain.cpu, 0, 'f', 1));
    BenchBook::printMemory("at the end");
    Database::close();
    return 0;
}
