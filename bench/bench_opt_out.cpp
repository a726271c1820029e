// The opt-out check at send time: 10,000 recipients against a list of 100,000
// numbers in a data file. Beside it, in the same run, the baselines: the same
// lookups of numbers already in their compared form in a plain hash set, and
// one plain SQL query per recipient against the table's index.
#include "sms/opt_out_list.h"
#include "store/database.h"
#include "store/opt_out_table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

namespace {
constexpr int ListSize = 100000;
constexpr int Recipients = 10000;
constexpr int Rounds = 20;

QString numberAt(quint32 n)
{
    return QStringLiteral("13%1").arg(n, 9, 10, QChar(u'0'));
}

// The best of the rounds, in milliseconds.
template <typename Work> double bestOf(Work work)
{
    double best = 1e300;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/zaveve.mdb");
    Database::createDataFile(path);
    if (!Database::open(path))
        return 1;

    std::mt19937 random(20261215);
    std::uniform_int_distribution<quint32> pick(0, 999999999);
    std::vector<OptOutRow> rows;
    QStringList listed;
    for (int i = 0; i < ListSize; ++i) {
        const QString n = numberAt(pick(random));
        rows.push_back({0, n, 46000.0, QString()});
        listed << n;
    }
    QElapsedTimer timer;
    timer.start();
    const int added = OptOutTable::insertNew(rows);
    std::printf("list of %d numbers written in %.1f ms\n", added, double(timer.nsecsElapsed()) / 1e6);

    // Recipients as a send list holds them: a tenth on the list, some written
    // with the leading 0 the composer accepts.
    QStringList recipients;
    QStringList recipientKeys;
    for (int i = 0; i < Recipients; ++i) {
        QString n = i % 10 == 0 ? listed[i * 7] : numberAt(pick(random));
        recipientKeys << n;
        if (i % 3 == 0)
            n.prepend(u'0');
        recipients << n;
    }

    OptOutList list;
    const double load = bestOf([&] { list = OptOutList::load(); });
    QStringList stored;
    const double read = bestOf([&] { stored = OptOutTable::numbers(); });
    int skipped = 0;
    const double check = bestOf([&] { list.without(recipients, &skipped); });
    const double whole = bestOf([&] { OptOutList::withoutOptedOut(recipients, &skipped); });

    const QSet<QString> plainSet(listed.begin(), listed.end());
    int plainHits = 0;
    const double plain = bestOf([&] {
        plainHits = 0;
        for (const QString& n : recipientKeys)
            plainHits += plainSet.contains(n) ? 1 : 0;
    });
    int sqlHits = 0;
    const double sql = bestOf([&] {
        sqlHits = 0;
        QSqlQuery q = prepareQuery(QStringLiteral("SELECT 1 FROM sms_optout WHERE tel = ?"));
        for (const QString& n : recipientKeys) {
            q.bindValue(0, n);
            execQuery(q);
            sqlHits += q.next() ? 1 : 0;
        }
    });

    std::printf("%d recipients against %d numbers, best of %d rounds (skipped %d, plain %d, sql %d)\n", Recipients,
                list.size(), Rounds, skipped, plainHits, sqlHits);
    std::printf("  %-44s %8.2f ms\n", "check against the loaded list", check);
    std::printf("  %-44s %8.2f ms\n", "reading the list from the data file", load);
    std::printf("  %-44s %8.2f ms\n", "baseline: the same numbers read as texts", read);
    std::printf("  %-44s %8.2f ms\n", "withoutOptedOut (read and check)", whole);
    std::printf("  %-44s %8.2f ms\n", "baseline: plain QSet lookups of the keys", plain);
    std::printf("  %-44s %8.2f ms\n", "baseline: one indexed SQL query per number", sql);
    Database::close();
    return skipped == plainHits && plainHits == sqlHits ? 0 : 2;
}
