// The synchronisation from the business suite: 100,000 suite rows (25,000 per
// source) into a book of 100,000 contacts, beside the same rows written as
// plain inserts in one transaction; half of each source's people are contacts
// of the book already (taken over), half new. Then a second run over the
// same rows (every copy found again) and a third after 1,000 customers left
// the suite. With each run, how often the progress bar moved and the longest
// stretch without a step, which is the longest the windows go unpainted.
//   bench_suite_sync [CONTACTS] [ROWS_PER_SOURCE]
#include "exchange/suite_sync.h"
#include "sample_book_file.h"
#include "store/contact_table.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <vector>

namespace {
void report(const char* what, BenchBook::Timing t, const QString& extra = {})
{
    std::printf("%-52s %7.0f ms wall %7.0f ms cpu   %s\n", what, t.wall, t.cpu, qPrintable(extra));
}

// The bar's steps and the longest wait between two of them (or from a box's
// opening to its first step, or from its last to its closing).
struct StepWatch final : SuiteSyncProgress {
    int steps = 0;
    double longestGapMs = 0;
    QElapsedTimer sinceLast;
    void beginSource(SuiteSource) override { sinceLast.start(); }
    void step() override
    {
        ++steps;
        note();
    }
    void endSource() override { note(); }
    void note()
    {
        longestGapMs = std::max(longestGapMs, sinceLast.nsecsElapsed() / 1e6);
        sinceLast.start();
    }
};

// Each source's rows: the first half carry numbers of the book's own
// contacts, the second half new numbers; suppliers give a desk number first.
void fillSuiteTables(const std::vector<ContactKeys>& book, int perSource)
{
    Transaction transaction;
    QSqlQuery supplier = prepareQuery(
        QStringLiteral("INSERT INTO KTrademan (Name, Company, Tel, Handtel, addr) VALUES (?, ?, ?, ?, ?)"));
    QSqlQuery customer = prepareQuery(
        QStringLiteral("INSERT INTO KCustomer (c_name, c_company, c_dz, c_tel, HANDTEL) VALUES (?, ?, ?, ?, ?)"));
    QSqlQuery member = prepareQuery(
        QStringLiteral("INSERT INTO KHy_cust (Ck_name, Tel, Addr, HYKLX, BIRTHDAY) VALUES (?, ?, ?, ?, ?)"));
    QSqlQuery employee =
        prepareQuery(QStringLiteral("INSERT INTO kemploee (emp_name, address, phone) VALUES (?, ?, ?)"));
    int next = 0;
    const auto numberFor = [&](int i) {
        const int at = next++;
        if (i < perSource / 2 && at < int(book.size()) && !book[std::size_t(at)].mobile.isEmpty())
            return book[std::size_t(at)].mobile;
        return QStringLiteral("157%1").arg(at, 8, 10, QLatin1Char('0'));
    };
    for (int i = 0; i < perSource; ++i) {
        supplier.addBindValue(QStringLiteral("供应商%1").arg(i));
        supplier.addBindValue(QStringLiteral("青禾贸易有限公司"));
        supplier.addBindValue(QStringLiteral("0571-8888%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        supplier.addBindValue(numberFor(i));
        supplier.addBindValue(QStringLiteral("杭州市解放大道%1号").arg(i));
        execQuery(supplier);
        customer.addBindValue(QStringLiteral("客户%1").arg(i));
        customer.addBindValue(QStringLiteral("华北客户公司"));
        customer.addBindValue(QStringLiteral("北京市建设路%1号").arg(i));
        customer.addBindValue(numberFor(i));
        customer.addBindValue(QString());
        execQuery(customer);
        member.addBindValue(QStringLiteral("会员%1").arg(i));
        member.addBindValue(numberFor(i));
        member.addBindValue(QStringLiteral("上海市人民路%1号").arg(i));
        member.addBindValue(QStringLiteral("金卡"));
        member.addBindValue(29000.0 + i % 10000);
        execQuery(member);
        employee.addBindValue(QStringLiteral("员工%1").arg(i));
        employee.addBindValue(QStringLiteral("广州市"));
        employee.addBindValue(numberFor(i));
        execQuery(employee);
    }
    transaction.commit();
}

void runOnce(const char* what, const QString& note = {})
{
    StepWatch watch;
    SuiteSyncResult result;
    const BenchBook::Timing t =
        BenchBook::medianMs([&] { result = RunSuiteSync(SuiteModule::Standard, watch); }, 1);
    if (!result.succeeded) {
        std::fprintf(stderr, "the run failed: %s\n", qPrintable(result.errorText));
        std::exit(1);
    }
    int read = 0, written = 0;
    for (const SuiteSourceCounts& c : result.sources) {
        read += c.read;
        written += c.written;
    }
    report(what, t,
           QStringLiteral("read %1, written %2, deleted %3; %4 bar steps, longest %5 ms between two%6")
               .arg(read)
               .arg(written)
               .arg(result.deleted)
               .arg(watch.steps)
               .arg(watch.longestGapMs, 0, 'f', 1)
               .arg(note));
}
} // namespace

int main(int argc, char** argv)
{
    BenchBook::makeIfAsked(argc, argv);
    QCoreApplication app(argc, argv);
    const int contacts = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int perSource = argc > 2 ? QByteArray(argv[2]).toInt() : 25000;
    const QString book = BenchBook::ensure(contacts, argv[0]);
    QTemporaryDir dir;
    BenchBook::openCopy(book, dir);
    fillSuiteTables(ContactTable::allKeys(), perSource);
    std::printf("a book of %lld contacts, %d suite rows per source\n", ContactTable::count(), perSource);

    // The same rows as the run writes, inserted plainly and rolled back.
    const BenchBook::Timing plain = BenchBook::medianMs(
        [&] {
            Transaction undone;
            QSqlQuery insert = prepareQuery(
                QStringLiteral("INSERT INTO KSMS_lxr (name, company, Mobiletel, Address, cate, scbj, private) "
                               "VALUES (?, ?, ?, ?, ?, 0, 0)"));
            for (const char* source :
                 {"SELECT Name, Company, Handtel, addr, 1 FROM KTrademan",
                  "SELECT c_name, c_company, c_tel, c_dz, 2 "
                  "FROM KCustomer",
                  "SELECT Ck_name, HYKLX, Tel, Addr, 3 FROM KHy_cust",
                  "SELECT emp_name, '', phone, address, 4 FROM kemploee WHERE phone IS NOT NULL"}) {
                QSqlQuery rows = runQuery(QString::fromUtf8(source));
                while (rows.next()) {
                    for (int c = 0; c < 5; ++c)
                        insert.bindValue(c, rows.value(c));
                    execQuery(insert);
                }
            }
        },
        1);
    report("baseline: the same rows as plain inserts", plain);
    runOnce("first run: half taken over, half new");
    runOnce("second run: every copy found again");
    runQuery(QStringLiteral("DELETE FROM KCustomer WHERE auto IN (SELECT auto FROM KCustomer LIMIT 1000)"));
    runOnce("third run: 1,000 customers left the suite");
    std::printf("contacts at the end: %lld\n", ContactTable::count());
    BenchBook::printMemory("at the end");
    BenchBook::printProcessCpu();
    Database::close();
    return 0;
}
