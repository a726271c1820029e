// Renaming or emptying a big group rewrites the path of every contact in it.
// Compares the one-statement rewrite with reading each contact and writing it
// back (both in one transaction) on the same data file, in the same run.
#include "contacts/group_edits.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <ctime>

namespace {
constexpr int GroupContacts = 50000;
constexpr int OtherContacts = 50000;

void fillContacts()
{
    Transaction transaction;
    QSqlQuery insert = prepareQuery(QStringLiteral("INSERT INTO KSMS_lxr (name, Mobiletel, fltext) VALUES (?, ?, ?)"));
    const QStringList below = {QStringLiteral("SALES\\"), QStringLiteral("SALES\\EAST\\"),
                               QStringLiteral("SALES\\EAST\\SHOP 1\\"), QStringLiteral("SALES\\WEST\\")};
    const QStringList others = {QStringLiteral("SALESMEN\\"), QStringLiteral("客户\\VIP\\"), QString(),
                                QStringLiteral("SUPPLIERS\\")};
    for (int n = 0; n < GroupContacts + OtherContacts; ++n) {
        const bool inGroup = n < GroupContacts;
        insert.addBindValue(QStringLiteral("联系人%1").arg(n));
        insert.addBindValue(QStringLiteral("139%1").arg(n, 8, 10, QChar(u'0')));
        insert.addBindValue(inGroup ? below.at(n % below.size()) : others.at(n % others.size()));
        execQuery(insert);
    }
    transaction.commit();
}

// The baseline: every grouped contact read, the matching ones written one by one.
int rowByRowReplace(const QString& oldPrefix, const QString& newPrefix, bool flatten)
{
    Transaction transaction;
    QSqlQuery read = runQuery(QStringLiteral("SELECT auto, fltext FROM KSMS_lxr WHERE fltext <> ''"));
    QSqlQuery write = prepareQuery(QStringLiteral("UPDATE KSMS_lxr SET fltext = ? WHERE auto = ?"));
    std::vector<std::pair<qint64, QString>> changes;
    while (read.next()) {
        const QString path = read.value(1).toString();
        if (path.startsWith(oldPrefix))
            changes.emplace_back(read.value(0).toLongLong(), flatten ? newPrefix : newPrefix + path.mid(oldPrefix.size()));
    }
    for (const auto& [id, path] : changes) {
        write.addBindValue(path);
        write.addBindValue(id);
        execQuery(write);
    }
    transaction.commit();
    return int(changes.size());
}

struct Timing {
    double wallMs = 0;
    double cpuMs = 0; // this process only: steadier than wall time on a busy machine
};

template <typename Work>
Timing measure(Work work, int* changed)
{
    QElapsedTimer timer;
    const std::clock_t cpuStart = std::clock();
    timer.start();
    *changed = work();
    return {double(timer.nsecsElapsed()) / 1e6, double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC};
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zaveve.mdb"));
    Database::createDataFile(file);
    QString error;
    if (!Database::open(file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // "--cache-mb N" shows how much of the time is the page cache spilling to disk.
    const QStringList args = app.arguments();
    const qsizetype cacheArg = args.indexOf(QStringLiteral("--cache-mb"));
    if (cacheArg > 0 && cacheArg + 1 < args.size())
        runQuery(QStringLiteral("PRAGMA cache_size = -%1").arg(args.at(cacheArg + 1).toInt() * 1024));
    fillContacts();

    QTextStream out(stdout);
    out << "contacts: " << GroupContacts << " in SALES and below, " << OtherContacts << " elsewhere\n";
    int changed = 0;
    const auto report = [&](const char* what, Timing t) {
        out << QStringLiteral("%1 %2 ms wall, %3 ms cpu (%4 contacts)\n")
                   .arg(QString::fromLatin1(what), -34)
                   .arg(t.wallMs, 8, 'f', 1)
                   .arg(t.cpuMs, 8, 'f', 1)
                   .arg(changed);
    };
    report("rename, one statement:", measure([] {
               Transaction transaction;
               const int n = replaceContactPathPrefix(QStringLiteral("SALES\\"), QStringLiteral("MARKET\\"));
               transaction.commit();
               return n;
           }, &changed));
    report("rename, row by row (baseline):", measure([] {
               return rowByRowReplace(QStringLiteral("MARKET\\"), QStringLiteral("SALES\\"), false);
           }, &changed));
    report("move, one statement:", measure([] {
               return moveGroupContacts(QStringLiteral("SALES\\"), QStringLiteral("MARKET\\"));
           }, &changed));
    report("move, row by row (baseline):", measure([] {
               return rowByRowReplace(QStringLiteral("MARKET\\"), QStringLiteral("SALES\\"), true);
           }, &changed));
    Database::close();
    return 0;
}
