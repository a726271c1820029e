// The contact list after a screen reader has read its cells: each cell it
// asked about keeps an accessible interface holding a persistent index, which
// the model must move along with every row inserted, removed or sorted. Times
// deleting, adding and editing a contact, sorting and filtering, after 0 (the
// baseline), 500, 1,000 and 2,000 rows of cells were read.
//   bench_contact_list_reader [CONTACTS [ROWS_READ...]]
#include "../sample_book_file.h"
#include "contacts/contact_book.h"
#include "contacts/contact_editing_logic.h"
#include "contacts/contact_list_model.h"
#include "platform/clock.h"
#include "session/session_state.h"
#include "store/database.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

namespace {
// Asks for the name of every cell of the first rows, as a screen reader
// walking the table does. Returns the cells read.
int readCells(QTableView& view, int rows)
{
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&view);
    QAccessibleTableInterface* cells = table->tableInterface();
    rows = std::min(rows, cells->rowCount());
    int read = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < cells->columnCount(); ++column) {
            if (QAccessibleInterface* cell = cells->cellAt(row, column)) {
                cell->text(QAccessible::Name);
                ++read;
            }
        }
    }
    return read;
}

double timeOnce(const std::function<void()>& work)
{
    return BenchBook::medianMs(work, 1).wall;
}

ContactEntry newEntry(int n)
{
    ContactEntry entry = newEntry(QString());
    entry.name = QStringLiteral("读屏%1").arg(n);
    entry.mobile = QStringLiteral("1390000%1").arg(n, 4, 10, QLatin1Char('0'));
    return entry;
}

void renameContact(qint64 id, const QString& name)
{
    const Contact stored = *storedContact(id);
    ContactEntry entry = entryFromContact(stored);
    entry.name = name;
    saveEditedContact(stored, entry);
}

void runAfterReading(ContactBook& book, int rowsRead, int round)
{
    ContactListModel model(&book, Clock::current().today());
    model.setLoadAllRows(book.contactCount() <= SessionState::LargeBookThreshold);
    auto view = std::make_unique<QTableView>();
    view->setModel(&model);
    view->resize(900, 600);
    view->show();
    QCoreApplication::processEvents();

    int cells = 0;
    const double readMs = timeOnce([&] { cells = readCells(*view, rowsRead); });
    std::printf("%6d cells read (%5.0f ms):", cells, readMs);
    const double deleteMs = timeOnce([&] { deleteContacts({model.contactIdAt(1)}); });
    const double addMs = timeOnce([&] { addContact(newEntry(round * 10 + 1)); });
    const double editMs =
        timeOnce([&] { renameContact(model.contactIdAt(2), QStringLiteral("改名%1").arg(round)); });
    const double sortMs = timeOnce([&] { model.sort(ContactListModel::NameColumn, Qt::AscendingOrder); });
    // Sorted, a new or edited contact moves into the middle of the rows.
    const double sortedAddMs = timeOnce([&] { addContact(newEntry(round * 10 + 2)); });
    const double sortedEditMs =
        timeOnce([&] { renameContact(model.contactIdAt(3), QStringLiteral("再改%1").arg(round)); });
    const double sortedDeleteMs = timeOnce([&] { deleteContacts({model.contactIdAt(4)}); });
    ContactFilter filter(Clock::current().today());
    filter.setNameBox(QStringLiteral("Z"));
    const double filterMs = timeOnce([&] { model.applyFilter(filter); });
    std::printf(" delete %8.1f  add %6.1f  edit %6.1f  sort %8.1f  sorted: add %8.1f  edit %8.1f  delete %8.1f  "
                "filter %6.1f ms\n",
                deleteMs, addMs, editMs, sortMs, sortedAddMs, sortedEditMs, sortedDeleteMs, filterMs);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    BenchBook::makeIfAsked(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int contacts = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    std::vector<int> rowsRead;
    for (int i = 2; i < argc; ++i)
        rowsRead.push_back(QByteArray(argv[i]).toInt());
    if (rowsRead.empty())
        rowsRead = {0, 500, 1000, 2000};
    const QString sample = BenchBook::ensure(contacts, argv[0]);
    // The edits go to a copy.
    QTemporaryDir scratch;
    const QString dataFile = scratch.filePath(QStringLiteral("book.mdb"));
    QFile::copy(sample, dataFile);
    if (!Database::open(dataFile))
        return 1;
    currentSession().OperatorName = QStringLiteral("超级用户");
    ContactBook book;
    book.makeCurrent();
    book.load();
    book.finishLoading();
    std::printf("book of %d contacts, one view, each figure once (0 cells read is the baseline):\n",
                book.contactCount());
    int round = 0;
    for (int rows : rowsRead)
        runAfterReading(book, rows, ++round);
    Database::close();
    return 0;
}
