// From login to a painted, usable main window with a book of 100,000
// contacts, then the rest of the book arriving behind the progress mark, a
// filter while it arrives and a reload; beside the same window on an empty
// book and a plain read of every row.
//   bench_main_window [CONTACTS]
#include "../sample_book_file.h"
#include "app/settings.h"
#include "app/ui/main_window.h"
#include "contacts/contact_book.h"
#include "contacts/contact_list_model.h"
#include "paint_watch.h"
#include "session/session_state.h"
#include "store/connection_string.h"
#include "store/database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

namespace {
double msSince(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// What the login does once the password is right, then the main window until
// its list has painted; then the rest of the load.
void loginToPaintedWindow(const QString& dataFile)
{
    QElapsedTimer timer;
    const double cpu0 = BenchBook::cpuMs();
    timer.start();
    if (!Database::open(dataFile))
        std::exit(1);
    currentSession().ConnectionString = ConnectionString::build(dataFile);
    currentSession().ContactCount = qint32(queryValue(QStringLiteral("SELECT COUNT(*) FROM KSMS_lxr")).toLongLong());
    currentSession().GatewayAccount = QStringLiteral("8001");
    {
        Tsms_lxrForm window(nullptr);
        PaintWatch watch;
        auto* list = window.findChild<QTableView*>(QStringLiteral("ContactList"));
        list->viewport()->installEventFilter(&watch);
        window.show();
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double ms = msSince(timer);
        ContactListModel* model = window.contactModel();
        auto* progress = window.findChild<QLabel*>(QStringLiteral("LoadProgress"));
        std::printf("  login to painted window: %.1f ms wall, %.1f ms CPU\n", ms, BenchBook::cpuMs() - cpu0);
        std::printf("  rows in the list: %d of %d read so far; progress mark %s\n", model->rowCount(),
                    window.contactBook()->loadedCount(),
                    progress->isVisible() ? qPrintable(progress->text()) : "hidden");
        BenchBook::printMemory("  with the window shown");
        // A picture of what was painted, to look at: QINGHE_BENCH_SHOT=file.png
        if (const QString shot = qEnvironmentVariable("QINGHE_BENCH_SHOT"); !shot.isEmpty())
            window.grab().save(shot);

        // Usable at once: a filter on what has arrived, rows arriving under it.
        auto* name = window.findChild<QLineEdit*>(QStringLiteral("Edit5"));
        name->setText(QStringLiteral("ZS"));
        QElapsedTimer filterTimer;
        filterTimer.start();
        Q_EMIT name->returnPressed();
        std::printf("  filter ZS on Enter while loading: %.1f ms over %d rows read\n", msSince(filterTimer),
                    window.contactBook()->loadedCount());
        list->scrollToBottom();
        while (window.contactBook()->isLoading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::printf("  every row read: %.1f ms after login began; %d rows pass ZS\n", msSince(timer),
                    model->visibleCount());
        BenchBook::printMemory("  with the whole book read");

        QElapsedTimer reloadTimer;
        reloadTimer.start();
        window.ReloadContacts();
        const double firstRows = msSince(reloadTimer);
        while (window.contactBook()->isLoading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::printf("  reload: first rows back in %.1f ms, the whole book in %.1f ms\n", firstRows,
                    msSince(reloadTimer));
        BenchBook::printMemory("  after the reload");
        Database::close();
    }
}
} // namespace

int main(int argc, char** argv)
{
    BenchBook::makeIfAsked(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int contacts = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const QString book = BenchBook::ensure(contacts, argv[0]);
    // The version check and the settings files stay in a scratch folder.
    QTemporaryDir scratch;
    AppPaths::overrideSystemDir(scratch.path());
    AppPaths::overrideProgramDir(scratch.path());
    Settings::setLastUpdateCheck(QDate::currentDate()); // no server is asked while timing
    BenchBook::printMemory("start");

    const QString empty = scratch.filePath(QStringLiteral("empty.mdb"));
    Database::createDataFile(empty);
    std::printf("baseline, empty book:\n");
    loginToPaintedWindow(empty);

    std::printf("book of %d contacts:\n", contacts);
    loginToPaintedWindow(book);
    std::printf("book of %d contacts, a second time:\n", contacts);
    loginToPaintedWindow(book);

    // Baseline: reading every row of the contact table as Qt hands it out.
    Database::open(book);
    QElapsedTimer timer;
    const double cpu0 = BenchBook::cpuMs();
    timer.start();
    QSqlQuery q = runQuery(QStringLiteral("SELECT * FROM KSMS_lxr"));
    int rows = 0;
    qint64 chars = 0;
    while (q.next()) {
        ++rows;
        for (int c = 0; c < 26; ++c)
            chars += q.value(c).toString().size();
    }
    std::printf("baseline, plain read of %d rows through QSqlQuery: %.1f ms wall, %.1f ms CPU\n", rows,
                msSince(timer), BenchBook::cpuMs() - cpu0);
    Database::close();
    BenchBook::printMemory("end");
    return 0;
}
