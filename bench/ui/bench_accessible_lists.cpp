// Long lists with a screen reader listening: a 10,000-row send list read again
// (as after adding a 10,000-member SMS group) and a message detail showing
// 10,000 recipients, each on screen, until the window is idle again; beside
// the same rows given to a table cell by cell, as the detail window once did.
// The listener beside it hears every object event but walks no window, as a
// screen reader does on the focused list; Qt then sends few events at all, so
// here the baselines stay fast too, and the figures show the time a long list
// takes with the bus on rather than the difference. The count of what each
// list announces is held by tests/history/ui/test_list_announcements.cpp.
// Meaningful only with the accessibility bus on and a listener on it:
//   ../shared/tools/with-atspi bash -c '/usr/bin/python3 bench/ui/atspi_listener.py & sleep 2;
//       QT_QPA_PLATFORM=xcb build/bin/bench_accessible_lists; kill %1'
#include "contacts/send_list_model.h"
#include "history/ui/sent_detail_window.h"
#include "session/session_state.h"
#include "store/database.h"
#include "store/send_list_table.h"
#include "store/sent_message_record.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr int Rows = 10000;

QString number(int i)
{
    return QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
}

// Runs the work and the events it posts until none are left; in ms.
double untilIdle(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    QApplication::processEvents();
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zaveve.mdb"));
    Database::createDataFile(file);
    if (!Database::open(file))
        return 1;
    currentSession().OperatorName = QStringLiteral("张三");
    // The bridge to the bus comes up once the event loop runs.
    QElapsedTimer waited;
    waited.start();
    while (!QAccessible::isActive() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("accessibility active: %s\n", QAccessible::isActive() ? "yes" : "no");

    std::vector<SendListRow> rows;
    SentMessageRecord record;
    record.time = QDateTime::currentDateTime();
    record.operatorName = currentSession().OperatorName;
    record.text = QStringLiteral("年底大促");
    for (int i = 0; i < Rows; ++i) {
        rows.push_back({0, QStringLiteral("客户%1").arg(i), QStringLiteral("青禾公司"), number(i)});
        record.recipients.push_back({number(i), QStringLiteral("客户%1->青禾公司").arg(i)});
    }
    record.firstNumber = number(0);
    SendListTable::insertMany(rows);
    const qint64 header = recordSentMessage(record);

    QTableView sendList;
    SendListModel sendRows({QStringLiteral("联系人"), QStringLiteral("公司"), QStringLiteral("手机")});
    sendList.setModel(&sendRows);
    sendList.resize(600, 400);
    sendList.show();
    QApplication::processEvents();
    std::printf("%-52s %9.0f ms\n", "send list of 10,000 read again, on screen",
                untilIdle([&] { sendRows.reload(); }));

    Tsms_detailForm detail;
    detail.show();
    QApplication::processEvents();
    std::printf("%-52s %9.0f ms\n", "message detail with 10,000 recipients",
                untilIdle([&] { detail.ShowRecipients(header); }));

    // Baselines: the same recipients given to a table cell by cell, and added
    // to a list a row at a time (each row announced as it comes).
    QTableWidget cells(0, 2);
    cells.resize(600, 400);
    cells.show();
    QApplication::processEvents();
    std::printf("%-52s %9.0f ms\n", "baseline: a table filled cell by cell", untilIdle([&] {
                    cells.setRowCount(Rows);
                    for (int i = 0; i < Rows; ++i) {
                        cells.setItem(i, 0, new QTableWidgetItem(record.recipients[std::size_t(i)].name));
                        cells.setItem(i, 1, new QTableWidgetItem(record.recipients[std::size_t(i)].number));
                    }
                }));
    QTableView rowByRow;
    QStandardItemModel added(0, 2);
    rowByRow.setModel(&added);
    rowByRow.resize(600, 400);
    rowByRow.show();
    QApplication::processEvents();
    std::printf("%-52s %9.0f ms\n", "baseline: a list added to a row at a time", untilIdle([&] {
                    for (int i = 0; i < Rows; ++i)
                        added.appendRow({new QStandardItem(record.recipients[std::size_t(i)].name),
                                         new QStandardItem(record.recipients[std::size_t(i)].number)});
                }));
    Database::close();
    return 0;
}
