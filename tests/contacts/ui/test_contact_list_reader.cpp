// The contact list as a screen reader walks it: every cell it reads keeps an
// accessible interface holding a persistent index into the list, which must
// follow its contact and stay cheap to move when rows come and go.
#include "contacts/contact_book.h"
#include "contacts/contact_editing_logic.h"
#include "contacts/contact_list_model.h"
#include "contacts/sample_book.h"
#include "support/test_environment.h"

#include <QAccessible>
#include <QSet>
#include <QTableView>
#include <QTest>

namespace {
// A model index as Qt's persistent-index table holds it, counting the work
// that table does on it: each hash worked out and each key compared.
struct CountedIndex {
    QModelIndex index;
    static inline qint64 work = 0;
    friend bool operator==(const CountedIndex& a, const CountedIndex& b)
    {
        ++work;
        return a.index == b.index;
    }
};
size_t qHash(const CountedIndex& key, size_t seed)
{
    ++CountedIndex::work;
    return qHash(key.index, seed);
}

std::unique_ptr<ContactBook> loadedBook()
{
    auto book = std::make_unique<ContactBook>();
    book->makeCurrent();
    book->load();
    book->finishLoading();
    return book;
}

struct ReadCell {
    QAccessibleInterface* cell;
    qint64 contact;
    ContactListModel::Column column;
};

// Reads every cell of the first rows through the view's accessible table, as
// a screen reader walking the list does.
std::vector<ReadCell> readCells(QTableView& view, const ContactListModel& model, int rows)
{
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(&view)->tableInterface();
    std::vector<ReadCell> read;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            QAccessibleInterface* cell = table->cellAt(row, column);
            const auto field = ContactListModel::Column(column);
            [&] { QCOMPARE(cell->text(QAccessible::Name), model.textAt(row, field)); }();
            read.push_back({cell, model.contactIdAt(row), field});
        }
    }
    return read;
}

// The cells read still speak for their own contacts; the cells of a row
// taken out (a deleted contact, one an edit moved in a sorted list) have
// nothing left to say, and a reader asks for that row's cells again.
void checkCellsFollowTheirContacts(const std::vector<ReadCell>& read, const ContactListModel& model,
                                   const QSet<qint64>& takenOut)
{
    for (const ReadCell& r : read) {
        const int row = model.rowOfContact(r.contact);
        QVERIFY(row >= 0 || takenOut.contains(r.contact));
        const QString said = takenOut.contains(r.contact) ? QString() : model.textAt(row, r.column);
        QCOMPARE(r.cell->text(QAccessible::Name), said);
    }
}

void renameContact(qint64 id, const QString& name)
{
    const Contact stored = *storedContact(id);
    ContactEntry entry = entryFromContact(stored);
    entry.name = name;
    saveEditedContact(stored, entry);
}
} // namespace

class TestContactListReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows deleted, added, edited and sorted under the read cells: each cell
    // goes on reading its own contact's field.
    void readCellsFollowTheirContacts()
    {
        TestEnvironment env;
        makeSampleBook(60);
        const auto book = loadedBook();
        ContactListModel model(book.get(), env.clock.today());
        QTableView view;
        view.setModel(&model);
        const std::vector<ReadCell> read = readCells(view, model, 40);

        QSet<qint64> takenOut{model.contactIdAt(3), model.contactIdAt(20)};
        deleteContacts({model.contactIdAt(3), model.contactIdAt(20)});
        checkCellsFollowTheirContacts(read, model, takenOut);
        ContactEntry entry = newEntry(QString());
        entry.name = QStringLiteral("读屏新人");
        QVERIFY(addContact(entry).id);
        renameContact(model.contactIdAt(5), QStringLiteral("读屏改名"));
        checkCellsFollowTheirContacts(read, model, takenOut);

        model.sort(ContactListModel::NameColumn, Qt::DescendingOrder);
        checkCellsFollowTheirContacts(read, model, takenOut);
        takenOut << model.contactIdAt(7) << model.contactIdAt(0);
        renameContact(model.contactIdAt(7), QStringLiteral("AAA"));
        deleteContacts({model.contactIdAt(0)});
        checkCellsFollowTheirContacts(read, model, takenOut);
    }

    // Qt keeps persistent indexes in a hash table keyed by model index, and
    // moves every one below a row inserted or removed. The list's indexes
    // must spread over such a table: crowded into one run of buckets, each
    // move walks the run and a screen reader's few thousand cells froze the
    // window for minutes after one delete.
    void cellIndexesSpreadInAHashTable()
    {
        TestEnvironment env;
        makeSampleBook(300);
        const auto book = loadedBook();
        ContactListModel model(book.get(), env.clock.today());
        QSet<CountedIndex> table;
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                table.insert({model.index(row, column)});
        const qint64 cells = table.size();
        QCOMPARE(cells, qint64(300 * ContactListModel::ColumnCount));

        // The removal of the first row: its indexes go, every other moves up.
        CountedIndex::work = 0;
        for (int column = 0; column < model.columnCount(); ++column)
            QVERIFY(table.remove({model.index(0, column)}));
        for (int row = 1; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                QVERIFY(table.remove({model.index(row, column)}));
                table.insert({model.index(row - 1, column)});
            }
        }
        QVERIFY2(
            CountedIndex::work < 20 * cells,
            qPrintable(
                QStringLiteral("%1 hashes and compares to move %2 indexes").arg(CountedIndex::work).arg(cells)));
    }
};

QTEST_MAIN(TestContactListReader)
#include "test_contact_list_reader.moc"
