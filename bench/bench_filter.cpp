// The filter on Enter over a book of 100,000 contacts, beside two baselines:
// the same rule as one SQL LIKE query, and a plain scan of the same strings.
//   bench_filter [CONTACTS]
#include "contacts/contact_filter.h"
#include "contacts/contact_list_model.h"
#include "platform/clock.h"
#include "sample_book_file.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <vector>

namespace {
// Median wall time and median CPU time of several runs, in ms.
struct Timing {
    double wall;
    double cpu;
};

Timing medianMs(const std::function<void()>& work, int runs = 15)
{
    std::vector<double> walls, cpus;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double cpu0 = BenchBook::cpuMs();
        timer.start();
        work();
        walls.push_back(timer.nsecsElapsed() / 1e6);
        cpus.push_back(BenchBook::cpuMs() - cpu0);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

int countSql(const QString& where, const QVariantList& values)
{
    QSqlQuery q = RunQuery(QStringLiteral("SELECT auto FROM KSMS_lxr WHERE ") + where, values);
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

std::vector<QString> column(const QString& name)
{
    std::vector<QString> out;
    QSqlQuery q = RunQuery(QStringLiteral("SELECT ") + name + QStringLiteral(" FROM KSMS_lxr ORDER BY auto"));
    while (q.next())
        out.push_back(q.value(0).toString());
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    BenchBook::makeIfAsked(argc, argv);
    QCoreApplication app(argc, argv);
    const int contacts = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const QString path = BenchBook::ensure(contacts, argv[0]);
    BenchBook::printMemory("start");
    if (!Database::open(path))
        return 1;

    const QDate today = Clock::current().today();
    ContactListModel model(today);
    model.setLoadAllRows(false);
    const Timing load = medianMs([&] { model.ReloadContacts(); }, 3);
    std::printf("load all %d rows into the list: %.1f ms wall, %.1f ms CPU\n", contacts, load.wall, load.cpu);
    std::printf("list storage: %.1f MB\n", model.storageBytes() / 1048576.0);
    BenchBook::printMemory("after loading the list");

    struct Case {
        const char* label;
        std::function<void(ContactFilter&)> set;
        QString sqlWhere;
        QVariantList sqlValues;
        QString scanColumn;
        std::function<bool(const QString&)> scan;
    };
    const QString group = QStringLiteral("客户\\华北区\\");
    const std::vector<Case> cases = {
        {"name code ZS (begins with)",
         [](ContactFilter& f) { f.setNameBox(QStringLiteral("ZS")); },
         QStringLiteral("cxm LIKE ? ESCAPE '\\'"),
         {LikePrefixPattern(QStringLiteral("ZS"))},
         QStringLiteral("cxm"),
         [](const QString& s) { return s.startsWith(QStringLiteral("ZS")); }},
        {"name words 张 (contains)",
         [](ContactFilter& f) { f.setNameBox(QStringLiteral("张")); },
         QStringLiteral("name LIKE ?"),
         {QStringLiteral("%张%")},
         QStringLiteral("name"),
         [](const QString& s) { return s.contains(QStringLiteral("张")); }},
        {"company two words 北京 科技",
         [](ContactFilter& f) { f.setCompanyBox(QStringLiteral("北京 科技")); },
         QStringLiteral("company LIKE ? AND company LIKE ?"),
         {QStringLiteral("%北京%"), QStringLiteral("%科技%")},
         QStringLiteral("company"),
         [](const QString& s) {
             return s.contains(QStringLiteral("北京")) && s.contains(QStringLiteral("科技"));
         }},
        {"mobile 8888",
         [](ContactFilter& f) { f.setMobileBox(QStringLiteral("8888")); },
         QStringLiteral("Mobiletel LIKE ?"),
         {QStringLiteral("%8888%")},
         QStringLiteral("Mobiletel"),
         [](const QString& s) { return s.contains(QStringLiteral("8888")); }},
        {"group 客户\\华北区\\ (begins with)",
         [&](ContactFilter& f) { f.setGroupPath(group); },
         QStringLiteral("fltext LIKE ? ESCAPE '\\'"),
         {LikePrefixPattern(group)},
         QStringLiteral("fltext"),
         [&](const QString& s) { return s.startsWith(group); }},
        {"birthday within 30 days",
         [](ContactFilter& f) { f.setBirthdayChoice(9); },
         QString(),
         {},
         QString(),
         {}},
        {"no condition (every row)", [](ContactFilter&) {}, QString(), {}, QString(), {}},
    };

    std::printf("\nmedian ms, wall / CPU\n%-36s %7s %15s %15s %15s\n", "filter on Enter", "rows", "list",
                "SQL LIKE", "plain scan");
    for (const Case& c : cases) {
        ContactFilter filter(today);
        c.set(filter);
        const Timing listMs = medianMs([&] { model.applyFilter(filter); });
        const int rows = model.visibleCount();
        Timing sqlMs{-1, -1}, scanMs{-1, -1};
        if (!c.sqlWhere.isEmpty()) {
            int sqlRows = 0;
            sqlMs = medianMs([&] { sqlRows = countSql(c.sqlWhere, c.sqlValues); }, 5);
            const std::vector<QString> strings = column(c.scanColumn);
            int scanRows = 0;
            scanMs = medianMs([&] {
                scanRows = 0;
                for (const QString& s : strings)
                    scanRows += c.scan(s) ? 1 : 0;
            });
            if (scanRows != rows)
                std::printf("  (scan found %d rows, the list %d)\n", scanRows, rows);
            if (sqlRows != rows)
                std::printf("  (SQL LIKE found %d rows: LIKE folds ASCII case)\n", sqlRows);
        }
        std::printf("%-36s %7d %7.2f/%7.2f %7.2f/%7.2f %7.2f/%7.2f\n", c.label, rows, listMs.wall, listMs.cpu,
                    sqlMs.wall, sqlMs.cpu, scanMs.wall, scanMs.cpu);
    }
    std::printf("(-1: no baseline for that rule)\n\n");
    BenchBook::printMemory("end");
    Database::close();
    return 0;
}
