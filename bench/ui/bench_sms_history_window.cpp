// The SMS history window listing a busy operator's 100,000 messages (1,000,000
// recipient rows): the list read for a range that holds them all, until the
// grid has painted, beside a plain SQL read of the same headers.
//   bench_sms_history_window [MESSAGES]
#include "../sent_history_file.h"
#include "paint_watch.h"
#include "session/session_state.h"
#include "sms/ui/sms_history_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <ctime>

namespace {
using namespace BenchHistory;

double cpuMs()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int messages = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zaveve.mdb"));
    Database::createDataFile(file);
    if (!Database::open(file))
        return 1;
    fillHistory(messages);
    currentSession().OperatorName = Operator;
    const DateRange all{FirstDay, FirstDay.addDays(366)};

    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        double cpu0 = cpuMs();
        timer.start();
        const int rows = plainHeaderRead(all);
        out << QStringLiteral("baseline: plain SQL read of the headers   %1 ms wall %2 ms cpu  %3 rows\n")
                   .arg(timer.nsecsElapsed() / 1e6, 8, 'f', 1)
                   .arg(cpuMs() - cpu0, 8, 'f', 1)
                   .arg(rows);

        TSMSForm window;
        window.show();
        QCoreApplication::processEvents();
        PaintWatch watch;
        window.dxDBGrid5->viewport()->installEventFilter(&watch);
        cpu0 = cpuMs();
        timer.restart();
        window.RangeStart = all.start;
        window.RangeEnd = all.end;
        window.RefreshList();
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        out << QStringLiteral("window: list of the whole range painted   %1 ms wall %2 ms cpu  %3 rows "
                              "(goal <= 1000 ms)\n")
                   .arg(timer.nsecsElapsed() / 1e6, 8, 'f', 1)
                   .arg(cpuMs() - cpu0, 8, 'f', 1)
                   .arg(window.dxDBGrid5->model()->rowCount());
        out.flush();
    }
    Database::close();
    return 0;
}
