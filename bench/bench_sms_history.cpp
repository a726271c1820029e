// The SMS history of a busy operator: 100,000 sent messages with 1,000,000
// recipient rows. Opening the list on a range that holds all of them (texts
// are deciphered as their rows are painted), the first keyword pass (which
// deciphers the rest) and the passes after it, and the history of a number
// that received 1,000 of them, each beside a baseline measured in the same run.
//   bench_sms_history [MESSAGES]
#include "sent_history_file.h"
#include "history/history_list_model.h"
#include "sms/sms_history.h"
#include "store/content_cipher.h"
#include "store/database.h"
#include "store/ole_date.h"
#include "store/sent_message_table.h"
#include "store/text_utils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace {
using namespace BenchHistory;

struct Timing {
    double wall;
    double cpu;
};

double cpuMs()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// Median of several runs, in ms.
Timing medianMs(const std::function<void()>& work, int runs)
{
    std::vector<double> walls, cpus;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double cpu0 = cpuMs();
        timer.start();
        work();
        walls.push_back(timer.nsecsElapsed() / 1e6);
        cpus.push_back(cpuMs() - cpu0);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

// The baseline of the number history: the same rows read with plain SQL.
int plainNumberRead()
{
    QSqlQuery q = runQuery(QStringLiteral("SELECT f.CONTENT, f.sauto, f.USERNAME, f.TIME FROM KSMS_C c "
                                          "JOIN KSMS_F f ON f.sauto = c.ID WHERE c.RECEIVE_NUMBER = ? "
                                          "AND f.USERNAME = ? ORDER BY f.TIME DESC"),
                           {FrequentNumber, Operator});
    int n = 0;
    while (q.next()) {
        for (int c = 0; c < 4; ++c)
            q.value(c);
        ++n;
    }
    return n;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int messages = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zaveve.mdb"));
    Database::createDataFile(file);
    QString error;
    if (!Database::open(file, &error)) {
        out << error << "\n";
        return 1;
    }
    QElapsedTimer fillTimer;
    fillTimer.start();
    fillHistory(messages);
    out << QStringLiteral("%1 messages, %2 recipient rows for one operator (filled in %3 s)\n")
               .arg(messages)
               .arg(qint64(messages) * RecipientsPerMessage)
               .arg(fillTimer.elapsed() / 1000.0, 0, 'f', 1);

    const DateRange all{FirstDay, FirstDay.addDays(366)};
    // Each figure is measured before its line is written, so the counts it names are its own.
    const auto report = [&](const QString& what, Timing t, const QString& note) {
        out << QStringLiteral("%1 %2 ms wall %3 ms cpu  %4\n")
                   .arg(what, -46)
                   .arg(t.wall, 8, 'f', 1)
                   .arg(t.cpu, 8, 'f', 1)
                   .arg(note);
        out.flush();
    };

    int rows = 0;
    Timing t = medianMs([&] { rows = plainHeaderRead(all); }, 5);
    report(QStringLiteral("baseline: plain SQL read of the headers"), t, QStringLiteral("%1 rows").arg(rows));
    size_t listed = 0;
    t = medianMs(
        [&] {
            listed = SentMessageTable::listForOperator(Operator, OleDate::fromDate(all.start),
                                                       OleDate::fromDate(all.end))
                         .size();
        },
        5);
    report(QStringLiteral("the list query with its counts"), t, QStringLiteral("%1 rows").arg(listed));
    HistoryListModel model(HistoryListModel::Kind::Sms);
    // A window's first screen: the texts of its first rows.
    const auto paintFirstRows = [&] {
        for (int row = 0; row < 30 && row < model.rowCount(); ++row)
            model.data(model.index(row, HistoryListModel::ContentColumn));
    };
    t = medianMs(
        [&] {
            model.load(Operator, all, QString());
            paintFirstRows();
        },
        5);
    report(QStringLiteral("open the list and show its first 30 rows"), t,
           QStringLiteral("%1 rows, %2 recipients (goal <= 1000 ms)")
               .arg(model.shownCount())
               .arg(model.recipientSum()));
    t = medianMs(
        [&] {
            model.load(Operator, all, QString());
            paintFirstRows();
            model.applyKeyword(QStringLiteral("vip"));
        },
        5);
    report(QStringLiteral("open, first rows and the first keyword pass"), t,
           QStringLiteral("%1 rows (the pass deciphers every text)").arg(model.shownCount()));

    // What a pass would cost if it deciphered every text again.
    std::vector<QString> ciphers;
    {
        QSqlQuery q = runQuery(QStringLiteral("SELECT CONTENT FROM KSMS_F"));
        while (q.next())
            ciphers.push_back(q.value(0).toString());
    }
    int hits = 0;
    t = medianMs(
        [&] {
            hits = 0;
            const QString keyword = historyKeyword(QStringLiteral("vip"));
            for (const QString& c : ciphers)
                hits += upperAscii(DecryptContent(c)).contains(keyword) ? 1 : 0;
        },
        5);
    report(QStringLiteral("baseline: keyword pass deciphering again"), t, QStringLiteral("%1 rows").arg(hits));
    for (const QString& keyword : {QStringLiteral("vip"), QStringLiteral("生日")}) {
        t = medianMs([&] { model.applyKeyword(keyword); }, 9);
        report(QStringLiteral("later keyword pass \"%1\"").arg(keyword), t,
               QStringLiteral("%1 rows (goal <= 300 ms)").arg(model.shownCount()));
    }

    t = medianMs([&] { rows = plainNumberRead(); }, 9);
    report(QStringLiteral("baseline: plain SQL read of a number's rows"), t, QStringLiteral("%1 rows").arg(rows));
    std::vector<NumberHistoryRow> history;
    t = medianMs([&] { history = loadNumberHistory(FrequentNumber, Operator); }, 9);
    report(QStringLiteral("number history (query, decipher)"), t,
           QStringLiteral("%1 rows (goal <= 50 ms)").arg(history.size()));
    Database::close();
    return 0;
}
