// How the contact book scales: for books of 10,000 to 1,000,000 contacts, the
// load, every kind of filter, adding, editing and deleting one contact, and
// the peak memory through edits and reloads, each beside its baseline (a plain
// read of every row, a plain scan of the same column's strings, reading the
// whole table again as every edit did before, the process before the book).
// Each size runs in a process of its own, so its peak memory is its own.
//   bench_contact_book [CONTACTS ...]
#include "contacts/contact_book.h"
#include "contacts/contact_list_model.h"
#include "filter_cases.h"
#include "platform/clock.h"
#include "sample_book_file.h"
#include "store/contact_table.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <map>

namespace {
using BenchBook::medianMs;
using BenchBook::Timing;

// One figure of the table: what was measured, its value and its baseline.
void report(const QString& measure, const QString& value, const QString& baseline)
{
    std::printf("@%s\t%s\t%s\n", qPrintable(measure), qPrintable(value), qPrintable(baseline));
    std::fflush(stdout);
}

QString ms(double value)
{
    return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', value < 10 ? 2 : 0);
}

double msOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

struct Spread {
    double median;
    double max;
};

// The text padded to a width in terminal columns: a Chinese character takes two.
QString padded(const QString& text, int columns, bool right)
{
    int width = 0;
    for (QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    const QString fill(std::max(0, columns - width), u' ');
    return right ? fill + text : text + fill;
}

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

// The figures of one book size, in this process.
int measure(const QString& original, int contacts)
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("book.mdb"));
    // The edits below write; the kept sample stays as it was.
    if (!QFile::copy(original, path) || !Database::open(path))
        return 1;
    const double startPeak = BenchBook::statusMb("VmHWM");
    const QDate today = Clock::current().today();

    const double plainRead = msOf([] {
        QSqlQuery q = runQuery(QStringLiteral("SELECT * FROM KSMS_lxr"));
        qint64 chars = 0;
        while (q.next())
            for (int c = 0; c < 26; ++c)
                chars += q.value(c).toString().size();
    });
    ContactBook book;
    book.makeCurrent();
    const double firstRows = msOf([&] { book.load(); });
    const double rest = msOf([&] { book.finishLoading(); });
    report(QStringLiteral("first rows, before the window shows (ms)"), ms(firstRows), QStringLiteral("-"));
    report(QStringLiteral("whole book read (ms) / plain read of every row"), ms(firstRows + rest), ms(plainRead));

    ContactListModel view(&book, today);
    view.setLoadAllRows(false);
    for (const BenchFilters::Case& c : BenchFilters::cases(today)) {
        ContactFilter filter(today);
        c.set(filter);
        const Timing viewMs = medianMs([&] { view.applyFilter(filter); });
        int rows = 0;
        Timing baseline = BenchFilters::scanBaseline(c, &rows);
        if (baseline.cpu < 0)
            baseline = BenchFilters::sqlBaseline(c, &rows);
        report(QStringLiteral("filter %1 (ms CPU) / plain scan, else SQL").arg(QString::fromUtf8(c.label)),
               ms(viewMs.cpu), ms(baseline.cpu));
    }

    // One contact at a time while a filtered view looks on, as the main
    // window does: the store writes first, the book and the view follow.
    ContactFilter filter(today);
    filter.setCompanyBox(QStringLiteral("科技"));
    view.applyFilter(filter);
    QRandomGenerator random(7);
    std::vector<double> adds, edits, deletes;
    for (int i = 0; i < 25; ++i) {
        Contact c;
        c.name = QStringLiteral("新联系人%1").arg(i);
        c.company = i % 2 ? QStringLiteral("北京新科技有限公司") : QStringLiteral("上海贸易商行");
        const qint64 id = ContactTable::insert(c);
        adds.push_back(msOf([&] {
            book.contactSaved(id);
            view.pinContact(id);
        }));
        const qint64 edited = view.contactIdAt(int(random.bounded(view.rowCount())));
        Contact e = *ContactTable::find(edited);
        e.name += QStringLiteral("改");
        ContactTable::update(e);
        edits.push_back(msOf([&] { book.contactSaved(edited); }));
        const qint64 deleted = view.contactIdAt(int(random.bounded(view.rowCount())));
        ContactTable::remove(deleted);
        deletes.push_back(msOf([&] { book.contactsDeleted({deleted}); }));
    }
    const double reload = msOf([&] {
        book.load();
        book.finishLoading();
    });
    const Spread add = spreadOf(adds), edit = spreadOf(edits), remove = spreadOf(deletes);
    const QString inPlace = QStringLiteral("%1 (max %2)");
    report(QStringLiteral("add one contact, in place (ms) / read the table again"),
           inPlace.arg(ms(add.median), ms(add.max)), ms(reload));
    report(QStringLiteral("edit one contact, in place (ms) / read the table again"),
           inPlace.arg(ms(edit.median), ms(edit.max)), ms(reload));
    report(QStringLiteral("delete one contact, in place (ms) / read the table again"),
           inPlace.arg(ms(remove.median), ms(remove.max)), ms(reload));
    book.load();
    book.finishLoading();
    report(QStringLiteral("book storage (MB) / data file"),
           QString::number(book.storageBytes() / 1048576.0, 'f', 1),
           QString::number(QFile(path).size() / 1048576.0, 'f', 1));
    report(QStringLiteral("peak memory after edits and 3 reloads (MB) / process before the book"),
           QString::number(BenchBook::statusMb("VmHWM"), 'f', 0), QString::number(startPeak, 'f', 0));
    Database::close();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    BenchBook::makeIfAsked(argc, argv);
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--measure")
        return measure(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());

    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QByteArray(argv[i]).toInt());
    if (sizes.empty())
        sizes = {10000, 100000, 300000, 1000000};

    std::vector<QString> order;
    std::map<QString, std::map<int, QString>> table;
    for (int size : sizes) {
        const QString book = BenchBook::ensure(size, argv[0]);
        QProcess child;
        child.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--measure"), book, QString::number(size)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "measuring %d contacts failed\n", size);
            return 1;
        }
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            if (!line.startsWith('@'))
                continue;
            const QStringList parts = QString::fromUtf8(line.mid(1)).split(u'\t');
            if (parts.size() != 3)
                continue;
            if (!table.count(parts[0]))
                order.push_back(parts[0]);
            table[parts[0]][size] =
                parts[2] == QStringLiteral("-") ? parts[1] : parts[1] + QStringLiteral("  [") + parts[2] + u']';
        }
    }

    std::printf("each cell: figure  [baseline, same run]\n%s", qPrintable(padded(QString(), 74, false)));
    for (int size : sizes)
        std::printf(" %26d", size);
    std::printf("\n");
    for (const QString& measure : order) {
        std::printf("%s", qPrintable(padded(measure, 74, false)));
        for (int size : sizes)
            std::printf(" %s", qPrintable(padded(table[measure][size], 26, true)));
        std::printf("\n");
    }
    return 0;
}
