// The filter on Enter, for each kind of condition, over a book of 100,000
// contacts, beside two baselines: the same rule as one SQL query (LIKE where
// the rule is a text match), and a plain scan of the same column's strings.
//   bench_filter [CONTACTS] [PART OF A CASE'S LABEL]
#include "contacts/contact_book.h"
#include "contacts/contact_list_model.h"
#include "filter_cases.h"
#include "platform/clock.h"
#include "sample_book_file.h"
#include "store/database.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    using BenchBook::medianMs;
    using BenchBook::Timing;
    BenchBook::makeIfAsked(argc, argv);
    QCoreApplication app(argc, argv);
    const int contacts = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const QString path = BenchBook::ensure(contacts, argv[0]);
    BenchBook::printMemory("start");
    if (!Database::open(path))
        return 1;

    const QDate today = Clock::current().today();
    ContactBook book;
    const Timing load = medianMs(
        [&] {
            book.load();
            book.finishLoading();
        },
        3);
    std::printf("load all %d rows into the book: %.1f ms wall, %.1f ms CPU\n", contacts, load.wall, load.cpu);
    std::printf("book storage: %.1f MB\n", book.storageBytes() / 1048576.0);
    BenchBook::printMemory("after loading the book");
    ContactListModel model(&book, today);
    model.setLoadAllRows(false);

    std::printf("\nmedian ms, wall / CPU; ratios on CPU time\n%-34s %7s %15s %15s %15s %8s %8s\n",
                "filter on Enter", "rows", "book view", "SQL", "plain scan", "SQL/view", "view/scan");
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    for (const BenchFilters::Case& c : BenchFilters::cases(today)) {
        if (!only.isEmpty() && !QByteArray(c.label).contains(only))
            continue;
        ContactFilter filter(today);
        c.set(filter);
        const Timing viewMs = medianMs([&] { model.applyFilter(filter); });
        const int rows = model.visibleCount();
        int sqlRows = rows, scanRows = rows;
        const Timing sqlMs = BenchFilters::sqlBaseline(c, &sqlRows);
        const Timing scanMs = BenchFilters::scanBaseline(c, &scanRows);
        if (sqlRows != rows)
            std::printf("  (SQL found %d rows: LIKE folds ASCII case)\n", sqlRows);
        if (scanRows != rows)
            std::printf("  (scan found %d rows, the view %d)\n", scanRows, rows);
        auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : -1.0; };
        std::printf("%-34s %7d %7.2f/%7.2f %7.2f/%7.2f %7.2f/%7.2f %8.1f %8.2f\n", c.label, rows, viewMs.wall,
                    viewMs.cpu, sqlMs.wall, sqlMs.cpu, scanMs.wall, scanMs.cpu, ratio(sqlMs.cpu, viewMs.cpu),
                    ratio(viewMs.cpu, scanMs.cpu));
    }
    std::printf("(-1: no baseline for that rule)\n\n");
    BenchBook::printMemory("end");
    Database::close();
    return 0;
}
