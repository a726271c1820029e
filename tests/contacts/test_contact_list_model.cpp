/*
 * Checks an in-memory contact book and the list models that view it against rows written to the
 * contact table. Most tests write rows, load a book, open a model on it and compare the names or
 * texts in row order. Later changes reach the views either by telling the book directly which ids
 * were saved, deleted or stamped, or through the editing functions, and the tests that use those
 * first make their book the current one. A model holds a bare pointer to its book, so each test
 * declares the book first and thus destroys it last.
 */
#include "contacts/contact_book.h"
#include "contacts/contact_editing_logic.h"
#include "contacts/contact_list_model.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/ole_date.h"
#include "support/test_environment.h"

#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

#include <map>

namespace {
// Writes straight to the table and tells no book, so a loaded book does not show the row until it
// loads again or is told of the id. This overload returns the bare id; the one taking a
// ContactEntry goes through the editing logic and returns a result that holds the id. All rows
// share one mobile number, so tests tell them apart by id or name.
qint64 addContact(const QString& name, const QString& company, std::optional<double> birthday = std::nullopt,
                  const QString& group = {}, std::optional<double> lastDate = std::nullopt)
{
    Contact c;
    c.name = name;
    c.company = company;
    c.mobile = QStringLiteral("13800000000");
    c.groupPath = group;
    c.birthday = birthday;
    c.lastDate = lastDate;
    // Holds a line break so that a test can check the model hands the text on unchanged.
    c.other = QStringLiteral("第一行\r\n第二行");
    return ContactTable::insert(c);
}

// Gives a whole day number; a fraction added to it is the time of day, so + 0.5 means noon.
double day(int y, int m, int d)
{
    return OleDate::fromDate(QDate(y, m, d));
}

// A book read whole, for tests that look at what a view shows.
std::unique_ptr<ContactBook> loadedBook(const ContactBook::Options& options = {})
{
    auto book = std::make_unique<ContactBook>(options);
    book->load();
    // A load may return while blocks are still to come, so this waits for the last one; without it
    // a check could run on part of the table.
    book->finishLoading();
    return book;
}

// Walks rowCount(), so it sees the rows handed out so far, in view order, and not those that pass
// the filter but are still unfetched.
QList<qint64> idsShown(const ContactListModel& model)
{
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.contactIdAt(row);
    return ids;
}

// Joins with a space, so the names a test enters must not contain one, or two rows would read as
// three.
QString namesShown(const ContactListModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.textAt(row, ContactListModel::NameColumn);
    return names.join(u' ');
}

// Builds an entry in no group for the editing functions, the way in that also updates the current
// book.
ContactEntry entryNamed(const QString& name, const QString& company)
{
    ContactEntry e = newEntry(QString());
    e.name = name;
    e.company = company;
    return e;
}
} // namespace

// Qt Test runs the private slots in the order declared here. Each test sets up its own
// TestEnvironment and rows, so none relies on what another left behind.
class TestContactListModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsEveryRowAndItsTexts();
    void filtersInPlaceAndCounts();
    void sortsAnyColumnKeepingSelection();
    void largeBookHandsRowsOutInChunks();
    void reloadSeesNewRowsUnderTheSameFilter();
    void backgroundLoadDeliversEveryRowOnce();
    void savedContactsChangeTheirRowsInPlace();
    void sortedViewPlacesEditsAndArrivals();
    void reloadAfterAnEditHoldsEachContactOnce();
    void stampedLastDatesChangeRowsInPlace();
    // Qt Test pairs this with sortsAsPeopleRead by the _data suffix and runs that test once for
    // each row added here; renaming one without the other breaks the pair.
    void sortsAsPeopleRead_data();
    void sortsAsPeopleRead();
    void sortedColumnsKeepUpWithChanges();
    void stampsDuringALoadAndOfUnheldContacts();
};

void TestContactListModel::loadsEveryRowAndItsTexts()
{
    TestEnvironment env;
    const QDate today = env.clock.today();
    // The last date is noon on 1 December, and the column is expected to show the day alone,
    // 26-12-01.
    const qint64 zhang = addContact(QStringLiteral("张三"), QStringLiteral("华信"), day(1980, 3, 9),
                                    QStringLiteral("客户\\"), day(2026, 12, 1) + 0.5);
    addContact(QStringLiteral("李四"), QStringLiteral("恒通"), std::nullopt);
    addContact(QStringLiteral("王五"), QString(), 0.0); // the old unrecorded placeholder
    const auto book = loadedBook();
    ContactListModel model(book.get(), today);

    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.totalCount(), 3);
    QCOMPARE(model.contactIdAt(0), zhang);
    QCOMPARE(model.textAt(0, ContactListModel::NameColumn), QStringLiteral("张三"));
    QCOMPARE(model.textAt(0, ContactListModel::GroupColumn), QStringLiteral("客户\\"));
    QCOMPARE(model.textAt(0, ContactListModel::LastDateColumn), QStringLiteral("26-12-01"));
    QCOMPARE(model.textAt(0, ContactListModel::BirthdayColumn), QStringLiteral("80-03-09"));
    QCOMPARE(model.textAt(0, ContactListModel::OtherColumn), QStringLiteral("第一行\r\n第二行"));
    // A birthday that is missing and one stored as 0.0 both read as unrecorded, while a missing
    // last date gives an empty text.
    QCOMPARE(model.textAt(1, ContactListModel::BirthdayColumn), QStringLiteral("未登记"));
    QCOMPARE(model.textAt(2, ContactListModel::BirthdayColumn), QStringLiteral("未登记"));
    QCOMPARE(model.textAt(1, ContactListModel::LastDateColumn), QString());
    QCOMPARE(model.headerData(ContactListModel::GroupColumn, Qt::Horizontal).toString(), QStringLiteral("分组"));
    QCOMPARE(model.headerData(ContactListModel::OtherColumn, Qt::Horizontal).toString(), QStringLiteral("其它"));
    QCOMPARE(model.data(model.index(2, ContactListModel::CompanyColumn)).toString(), QString());
}

void TestContactListModel::filtersInPlaceAndCounts()
{
    TestEnvironment env;
    // The second group path begins with the same characters as the first up to its closing
    // backslash. Filtering on the first must leave the second out, so the backslash has to take
    // part in the comparison.
    addContact(QStringLiteral("张三"), QStringLiteral("北京华信"), std::nullopt, QStringLiteral("客户\\华北\\"));
    addContact(QStringLiteral("张四"), QStringLiteral("上海华信"), std::nullopt, QStringLiteral("客户\\华北北\\"));
    addContact(QStringLiteral("李四"), QStringLiteral("北京恒通"));
    const auto book = loadedBook();
    ContactListModel model(book.get(), env.clock.today());

    ContactFilter filter(env.clock.today());
    filter.setCompanyBox(QStringLiteral("华信"));
    model.applyFilter(filter);
    QCOMPARE(model.visibleCount(), 2);
    filter.setGroupPath(QStringLiteral("客户\\华北\\"));
    model.applyFilter(filter);
    QCOMPARE(model.visibleCount(), 1);
    QCOMPARE(model.textAt(0, ContactListModel::NameColumn), QStringLiteral("张三"));
    // Clearing drops the company condition as well as the group. If 华信 stayed in force, the
    // ungrouped 李四 of 恒通 would not pass and the count would be 0.
    filter.clear();
    filter.setGroupPath(ContactFilter::UngroupedPath);
    model.applyFilter(filter);
    QCOMPARE(model.visibleCount(), 1);
    QCOMPARE(model.textAt(0, ContactListModel::NameColumn), QStringLiteral("李四"));
    model.showAllRows();
    QCOMPARE(model.visibleCount(), 3);
    QCOMPARE(model.rowCount(), 3);
}

void TestContactListModel::sortsAnyColumnKeepingSelection()
{
    TestEnvironment env;
    addContact(QStringLiteral("B"), QStringLiteral("2"), day(1990, 5, 1));
    addContact(QStringLiteral("A"), QStringLiteral("3"), std::nullopt);
    addContact(QStringLiteral("C"), QStringLiteral("1"), day(1970, 1, 1));
    const auto book = loadedBook();
    ContactListModel model(book.get(), env.clock.today());
    // A persistent index stands in for the operator's selection: it must follow B's contact
    // through each sort and not stay at row 0.
    const QPersistentModelIndex onB = model.index(0, ContactListModel::NameColumn);

    auto names = [&] {
        QString out;
        for (int row = 0; row < model.rowCount(); ++row)
            out += model.textAt(row, ContactListModel::NameColumn);
        return out;
    };
    model.sort(ContactListModel::NameColumn, Qt::AscendingOrder);
    QCOMPARE(names(), QStringLiteral("ABC"));
    QCOMPARE(onB.row(), 1);
    // Companies descending are 3, 2, 1, which belong to A, B, C, so the names read the same as in
    // the sort before.
    model.sort(ContactListModel::CompanyColumn, Qt::DescendingOrder);
    QCOMPARE(names(), QStringLiteral("ABC"));
    model.sort(ContactListModel::BirthdayColumn, Qt::AscendingOrder); // unrecorded first, then by date
    QCOMPARE(names(), QStringLiteral("ACB"));
    QCOMPARE(onB.row(), 2);

    // The sort order holds while filtering.
    ContactFilter filter(env.clock.today());
    // A filter that nothing passes empties the view. The next filter lets all rows back in, and
    // they must return in birthday order without another call to sort.
    filter.setNameBox(QStringLiteral("张"));
    model.applyFilter(filter);
    QCOMPARE(model.rowCount(), 0);
    model.applyFilter(ContactFilter(env.clock.today()));
    QCOMPARE(names(), QStringLiteral("ACB"));
}

void TestContactListModel::largeBookHandsRowsOutInChunks()
{
    TestEnvironment env;
    // Ten rows more than one chunk, so the first hand-out is full and a single fetchMore brings
    // the remaining ten.
    const int total = ContactListModel::FetchChunk + 10;
    {
        // One transaction and one prepared statement spare a commit and a parse for each row. The
        // inner block ends both before the book reads the table.
        Transaction transaction;
        QSqlQuery insert = prepareQuery(QStringLiteral("INSERT INTO KSMS_lxr (name, company) VALUES (?, ?)"));
        for (int i = 0; i < total; ++i) {
            insert.bindValue(0, QStringLiteral("联系人%1").arg(i));
            // Odd numbers get 单. Counting from 0, that makes total / 2 rows whether total is even
            // or odd: of 0 to 4, just 1 and 3.
            insert.bindValue(1, i % 2 ? QStringLiteral("单") : QStringLiteral("双"));
            execQuery(insert);
        }
        transaction.commit();
    }
    const auto book = loadedBook();
    ContactListModel model(book.get(), env.clock.today());
    // With this off, rowCount() stops at the chunk while visibleCount() already tells the full
    // number that pass.
    model.setLoadAllRows(false);
    QCOMPARE(model.visibleCount(), total);
    QCOMPARE(model.rowCount(), ContactListModel::FetchChunk);
    QVERIFY(model.canFetchMore({}));
    model.fetchMore({});
    QCOMPARE(model.rowCount(), total);
    QVERIFY(!model.canFetchMore({}));
    QCOMPARE(model.textAt(total - 1, ContactListModel::NameColumn), QStringLiteral("联系人%1").arg(total - 1));

    // The footer counts every row that passes, fetched or not.
    ContactFilter filter(env.clock.today());
    filter.setCompanyBox(QStringLiteral("单"));
    model.applyFilter(filter);
    QCOMPARE(model.visibleCount(), total / 2);
    // Half the rows may be fewer or more than a chunk, depending on the size of FetchChunk, hence
    // the minimum.
    QCOMPARE(model.rowCount(), std::min(total / 2, int(ContactListModel::FetchChunk)));

    model.setLoadAllRows(true);
    QCOMPARE(model.rowCount(), total / 2);
}

void TestContactListModel::reloadSeesNewRowsUnderTheSameFilter()
{
    TestEnvironment env;
    addContact(QStringLiteral("张三"), QStringLiteral("华信"));
    const auto book = loadedBook();
    ContactListModel model(book.get(), env.clock.today());
    ContactFilter filter(env.clock.today());
    filter.setCompanyBox(QStringLiteral("华信"));
    model.applyFilter(filter);
    addContact(QStringLiteral("张四"), QStringLiteral("华信"));
    addContact(QStringLiteral("李四"), QStringLiteral("恒通"));
    // The two new rows went to the table alone, so this load is what brings them in. The model
    // stays open across it and applies its filter to them: three contacts held, and the two of 华信
    // in view.
    book->load();
    QCOMPARE(model.totalCount(), 3);
    QCOMPARE(model.visibleCount(), 2);
}

void TestContactListModel::backgroundLoadDeliversEveryRowOnce()
{
    TestEnvironment env;
    std::vector<qint64> ids;
    for (int i = 0; i < 30; ++i)
        ids.push_back(addContact(QStringLiteral("联系人%1").arg(i),
                                 i % 3 ? QStringLiteral("华信") : QStringLiteral("恒通")));
    // Blocks of 4 rows with 2 read at once: load() returns holding 8 of the 30 contacts, and the
    // other 22 come as the event loop runs.
    ContactBook book({.blockRows = 4, .firstBlocks = 2});
    QSignalSpy progress(&book, &ContactBook::loadProgress);
    book.load();
    QVERIFY(book.isLoading());
    QCOMPARE(book.loadedCount(), 8);
    QCOMPARE(book.expectedCount(), 30);

    // A view opened and filtered while the rest is on its way.
    ContactListModel model(&book, env.clock.today());
    ContactFilter filter(env.clock.today());
    filter.setCompanyBox(QStringLiteral("华信"));
    model.applyFilter(filter);
    QCOMPARE(model.visibleCount(), 5); // 1, 2, 4, 5, 7

    // Meanwhile: a contact read already is edited, one deleted, one deleted
    // before the loader reached it, and a new one saved before it is reached.
    Contact edited = *ContactTable::find(ids[1]);
    edited.name = QStringLiteral("改过");
    ContactTable::update(edited);
    book.contactSaved(ids[1]);
    ContactTable::remove(ids[2]);
    book.contactsDeleted({ids[2]});
    ContactTable::remove(ids[20]);
    book.contactsDeleted({ids[20]});
    const qint64 added = addContact(QStringLiteral("新人"), QStringLiteral("华信"));
    book.contactSaved(added);
    // The new contact has the highest id, so it stands last at once, although the loader has still
    // to bring rows that belong before it. When the loader reaches it in the table it must not be
    // added again.
    QCOMPARE(model.contactIdAt(model.visibleCount() - 1), added);

    // Runs the event loop while it waits, which lets the remaining blocks arrive; a plain check
    // would fail here.
    QTRY_VERIFY(!book.isLoading());
    // 30 contacts, less the two deleted, plus the new one. Holding the new contact twice or
    // bringing back ids[20] would change the count.
    QCOMPARE(book.contactCount(), 29);
    QVERIFY(progress.count() > 2);
    QCOMPARE(progress.last().at(0), progress.last().at(1)); // the mark ends at the whole count
    // The view ends as a view of the table read in one go.
    const auto whole = loadedBook();
    ContactListModel again(whole.get(), env.clock.today());
    again.applyFilter(filter);
    QCOMPARE(idsShown(model), idsShown(again));
    QCOMPARE(namesShown(model), namesShown(again));
    // Contact 0 belongs to 恒通 and is filtered out, so the edited contact 1 is the first row.
    QCOMPARE(model.textAt(0, ContactListModel::NameColumn), QStringLiteral("改过"));
}

void TestContactListModel::savedContactsChangeTheirRowsInPlace()
{
    TestEnvironment env;
    const qint64 zhang = addContact(QStringLiteral("张三"), QStringLiteral("华信"));
    addContact(QStringLiteral("李四"), QStringLiteral("恒通"));
    const qint64 wang = addContact(QStringLiteral("王五"), QStringLiteral("华信"));
    const auto book = loadedBook();
    // The editing functions below are not given a book; they reach the current one. Without this
    // call the view would not see their changes.
    book->makeCurrent();
    ContactListModel model(book.get(), env.clock.today());
    ContactFilter filter(env.clock.today());
    filter.setCompanyBox(QStringLiteral("华信"));
    model.applyFilter(filter);
    // Row 1 is 王五, since the filter leaves out 李四. The index must keep to that contact through the
    // edit and the deletion, and the spy after it proves that no step resets the model.
    const QPersistentModelIndex current = model.index(1, 0);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    // A new contact that passes takes its place by id; one that does not stays
    // out until it is pinned.
    QVERIFY(addContact(entryNamed(QStringLiteral("赵六"), QStringLiteral("华信"))).id);
    QCOMPARE(namesShown(model), QStringLiteral("张三 王五 赵六"));
    const qint64 outsider = *addContact(entryNamed(QStringLiteral("钱七"), QStringLiteral("恒通"))).id;
    QCOMPARE(model.visibleCount(), 3);
    // Pinning shows a contact that fails the filter and returns its row: here 3, after the three
    // that pass.
    QCOMPARE(model.pinContact(outsider), 3);
    QCOMPARE(namesShown(model), QStringLiteral("张三 王五 赵六 钱七"));

    // An edit changes its row where it stands, even when it leaves the filter.
    const Contact stored = *storedContact(wang);
    ContactEntry entry = entryFromContact(stored);
    entry.name = QStringLiteral("王五一");
    entry.company = QStringLiteral("恒通");
    saveEditedContact(stored, entry);
    QCOMPARE(current.row(), 1);
    QCOMPARE(model.textAt(1, ContactListModel::NameColumn), QStringLiteral("王五一"));
    QCOMPARE(model.textAt(1, ContactListModel::CompanyColumn), QStringLiteral("恒通"));

    // A deleted row closes up; the others keep their contacts.
    deleteContacts({zhang});
    QCOMPARE(namesShown(model), QStringLiteral("王五一 赵六 钱七"));
    QCOMPARE(current.row(), 0);
    QCOMPARE(resets.count(), 0);
    // Three contacts at the start, two added and one deleted; the filter has no bearing on this
    // count.
    QCOMPARE(book->contactCount(), 4);

    // Applying the filter again lets go of what showed despite it.
    model.applyFilter(filter);
    // 王五一 is now of 恒通 and 钱七 always was, so both go and 赵六 alone is left.
    QCOMPARE(namesShown(model), QStringLiteral("赵六"));
}

void TestContactListModel::sortedViewPlacesEditsAndArrivals()
{
    TestEnvironment env;
    for (const char* name : {"J", "H", "F", "D", "B", "I", "G", "E", "C", "A"})
        addContact(QString::fromLatin1(name), QString());
    // One block of two rows is read at first, J and H, so the sorted view starts as H J. The later
    // blocks hold names that belong before, between and after those, so they must be placed by the
    // sort order and not appended.
    ContactBook book({.blockRows = 2, .firstBlocks = 1});
    book.makeCurrent();
    book.load();
    ContactListModel model(&book, env.clock.today());
    model.sort(ContactListModel::NameColumn, Qt::AscendingOrder);
    QCOMPARE(namesShown(model), QStringLiteral("H J"));
    QTRY_VERIFY(!book.isLoading());
    QCOMPARE(namesShown(model), QStringLiteral("A B C D E F G H I J"));

    const qint64 k = *addContact(entryNamed(QStringLiteral("BB"), QString())).id;
    QCOMPARE(namesShown(model), QStringLiteral("A B BB C D E F G H I J"));
    const Contact stored = *storedContact(k);
    ContactEntry entry = entryFromContact(stored);
    entry.name = QStringLiteral("Z");
    saveEditedContact(stored, entry);
    // In a sorted view an edit to the sorted column moves the row: from between B and C to the
    // end, row 10 of 11.
    QCOMPARE(namesShown(model), QStringLiteral("A B C D E F G H I J Z"));
    QCOMPARE(model.rowOfContact(k), 10);
}

void TestContactListModel::reloadAfterAnEditHoldsEachContactOnce()
{
    TestEnvironment env;
    const qint64 zhang = addContact(QStringLiteral("张三"), QStringLiteral("华信"));
    addContact(QStringLiteral("李四"), QStringLiteral("华信"));
    const auto book = loadedBook();
    book->makeCurrent();
    ContactListModel model(book.get(), env.clock.today());
    const Contact stored = *storedContact(zhang);
    ContactEntry entry = entryFromContact(stored);
    entry.name = QStringLiteral("张三丰");
    saveEditedContact(stored, entry);
    // Measured after the edit, while the book may still hold the contact's former texts, so that
    // the reload can be shown to need no more room than that.
    const qint64 held = book->storageBytes();
    book->load();
    QCOMPARE(namesShown(model), QStringLiteral("张三丰 李四"));
    QCOMPARE(book->contactCount(), 2);
    QCOMPARE(book->slotCount(), 2); // the edit's old copy is gone
    QVERIFY(book->storageBytes() <= held);
}

void TestContactListModel::stampedLastDatesChangeRowsInPlace()
{
    TestEnvironment env;
    const double today = OleDate::fromDate(env.clock.today());
    const double longAgo = today - 100;
    // The dates are set so that the order by date, D B C A, differs from the order by id; D has no
    // date and comes first.
    const qint64 a = addContact(QStringLiteral("A"), QString(), std::nullopt, QString(), longAgo + 3);
    const qint64 b = addContact(QStringLiteral("B"), QString(), std::nullopt, QString(), longAgo + 1);
    addContact(QStringLiteral("C"), QString(), std::nullopt, QString(), longAgo + 2);
    const qint64 d = addContact(QStringLiteral("D"), QString(), std::nullopt, QString(), std::nullopt);
    const auto book = loadedBook();
    ContactListModel byDate(book.get(), env.clock.today());
    byDate.sort(ContactListModel::LastDateColumn, Qt::AscendingOrder);
    QCOMPARE(namesShown(byDate), QStringLiteral("D B C A"));
    ContactListModel silent(book.get(), env.clock.today());
    ContactFilter filter(env.clock.today());
    // D, which has no last date at all, is counted as silent too.
    filter.setSilentChoice(1); // silent for 5 days and more: all four
    silent.applyFilter(filter);
    QCOMPARE(namesShown(silent), QStringLiteral("A B C D"));
    const QPersistentModelIndex onB = byDate.index(1, 0);
    const QPersistentModelIndex onC = byDate.index(2, 0);
    const QPersistentModelIndex silentOnD = silent.index(3, 0);
    QSignalSpy resets(&byDate, &QAbstractItemModel::modelReset);
    QSignalSpy silentChanges(&silent, &QAbstractItemModel::dataChanged);
    const int slotOfB = book->slotOf(b);

    // The dates change in the held rows: no slot moves, nothing is read again.
    ContactTable::remove(b); // a stamp must not read the table
    // The ids come out of order, and the last one is neither held nor in the table: it must be
    // passed over without adding a row.
    book->contactsStamped({d, b, 999999}, env.clock.today());
    QCOMPARE(book->slotOf(b), slotOfB);
    QCOMPARE(book->contactCount(), 4);
    QCOMPARE(*book->date(slotOfB, ContactBlock::LastDate), today);

    // Sorted by the date, the stamped rows move to the end, in id order; the
    // rows the operator had selected follow their contacts.
    QCOMPARE(namesShown(byDate), QStringLiteral("C A B D"));
    QCOMPARE(onB.row(), 2);
    QCOMPARE(onC.row(), 0);
    QCOMPARE(byDate.textAt(3, ContactListModel::LastDateColumn), ContactListModel::shortDateText(today));
    byDate.sort(ContactListModel::LastDateColumn, Qt::DescendingOrder);
    // The dates run backwards but the tie does not: B still comes before D.
    QCOMPARE(namesShown(byDate), QStringLiteral("B D A C"));
    QCOMPARE(resets.count(), 0);

    // Under the silence filter they stay in sight until the filter is applied
    // again, showing their new date.
    QCOMPARE(namesShown(silent), QStringLiteral("A B C D"));
    QVERIFY(!silentChanges.isEmpty());
    QCOMPARE(silentOnD.row(), 3);
    QCOMPARE(silent.textAt(3, ContactListModel::LastDateColumn), ContactListModel::shortDateText(today));
    silent.applyFilter(filter);
    // B and D were last dealt with today and are no longer silent; A and C have been for 97 and 98
    // days.
    QCOMPARE(namesShown(silent), QStringLiteral("A C"));
    QCOMPARE(a, silent.contactIdAt(0));
}

void TestContactListModel::stampsDuringALoadAndOfUnheldContacts()
{
    TestEnvironment env;
    const double today = OleDate::fromDate(env.clock.today());
    std::vector<qint64> ids;
    for (int i = 0; i < 12; ++i)
        ids.push_back(addContact(QStringLiteral("联系人%1").arg(i), QString()));
    // One block of four is read at first, so ids[1] is held when the stamps arrive and ids[9] is
    // not.
    ContactBook book({.blockRows = 4, .firstBlocks = 1});
    book.load();
    QVERIFY(book.isLoading());
    ContactListModel model(&book, env.clock.today());
    // Stamped in the table as a send stamps them, before and after the loader's place.
    std::vector<qint64> stamped = {ids[1], ids[9]};
    for (qint64 id : stamped) {
        Contact c = *ContactTable::find(id);
        c.lastDate = today;
        ContactTable::update(c);
    }
    book.contactsStamped(stamped, env.clock.today());
    QTRY_VERIFY(!book.isLoading());
    // The unread ids[9] may be brought in by its stamp or by the loader, but it must end up in the
    // book once.
    QCOMPARE(book.contactCount(), 12);
    QCOMPARE(model.visibleCount(), 12);
    for (int row = 0; row < model.rowCount(); ++row) {
        const qint64 id = model.contactIdAt(row);
        const bool isStamped = id == ids[1] || id == ids[9];
        QCOMPARE(model.textAt(row, ContactListModel::LastDateColumn),
                 isStamped ? ContactListModel::shortDateText(today) : QString());
    }

    // A contact written to the table behind the book's back is read when stamped.
    const qint64 late = addContact(QStringLiteral("后来的"), QString(), std::nullopt, QString(), today);
    // The id is unheld, yet the table has it, so the book takes the contact in. With the highest
    // id it becomes row 12, the thirteenth.
    book.contactsStamped({late}, env.clock.today());
    QCOMPARE(book.contactCount(), 13);
    QCOMPARE(model.contactIdAt(12), late);
    QCOMPARE(model.textAt(12, ContactListModel::LastDateColumn), ContactListModel::shortDateText(today));
}

void TestContactListModel::sortsAsPeopleRead_data()
{
    QTest::addColumn<int>("column");
    // The texts of one case are separated by spaces, so no single text may contain one.
    QTest::addColumn<QString>("entered"); // texts in the order they are entered
    QTest::addColumn<QString>("ascending");
    QTest::addColumn<QString>("descending");
    const int name = ContactListModel::NameColumn;
    const int company = ContactListModel::CompanyColumn;
    const int qq = ContactListModel::QqColumn;
    const int mobile = ContactListModel::MobileColumn;
    // clang-format off
    QTest::newRow("names by pinyin")      << name    << "张三 李四 王五 赵六 陈七"   << "陈七 李四 王五 张三 赵六"   << "赵六 张三 王五 李四 陈七";
    // Case decides just between texts that are otherwise the same: Alice precedes alice going up
    // and follows it going down. They are not treated as equals that keep their entry order.
    QTest::newRow("letters without case") << name    << "bob Alice alice Carl"      << "Alice alice bob Carl"      << "Carl bob alice Alice";
    QTest::newRow("letters before hanzi") << name    << "张三 Zoe 阿明 Bob"         << "Bob Zoe 阿明 张三"         << "张三 阿明 Zoe Bob";
    // Compared digit by digit, 013800000004 comes first because of its 0; compared by value it
    // would come last.
    QTest::newRow("phones as dialled")    << mobile  << "13800000002 013800000004 13800000001" << "013800000004 13800000001 13800000002" << "13800000002 13800000001 013800000004";
    // Text order would put 10000 before 9999; by value it comes after.
    QTest::newRow("QQ numbers by value")  << qq      << "10000 9999 123456 0 900"   << "0 900 9999 10000 123456"   << "123456 10000 9999 900 0";
    QTest::newRow("numbers inside text")  << company << "青禾10厂 青禾9厂 青禾100厂" << "青禾9厂 青禾10厂 青禾100厂" << "青禾100厂 青禾10厂 青禾9厂";
    QTest::newRow("equal texts by entry") << company << "华信 恒通 华信 华信"       << "恒通 华信 华信 华信"       << "华信 华信 华信 恒通";
    // clang-format on
}

void TestContactListModel::sortsAsPeopleRead()
{
    QFETCH(int, column);
    QFETCH(QString, entered);
    QFETCH(QString, ascending);
    QFETCH(QString, descending);
    TestEnvironment env;
    std::map<qint64, int> entryOf;
    const QStringList texts = entered.split(u' ');
    for (const QString& text : texts) {
        Contact c;
        // A filler for the cases that test another column. The conditional below picks the field
        // to write, and for the name column it replaces this text, so this line has to come first.
        c.name = QStringLiteral("某");
        (column == ContactListModel::QqColumn        ? c.qq
         : column == ContactListModel::MobileColumn  ? c.mobile
         : column == ContactListModel::CompanyColumn ? c.company
                                                     : c.name) = text;
        // Since C++17 the right side is evaluated first, so size() does not yet count the new id
        // and the first entry is 0. The numbers therefore match the positions in texts, which the
        // check below uses as indexes.
        entryOf[ContactTable::insert(c)] = int(entryOf.size());
    }
    const auto book = loadedBook();
    ContactListModel model(book.get(), env.clock.today());
    const auto shown = [&] {
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row)
            out << model.textAt(row, ContactListModel::Column(column));
        return out.join(u' ');
    };
    // Equal texts stay in the order they were entered, either way.
    const auto entriesInOrder = [&] {
        std::vector<int> entries;
        for (int row = 0; row < model.rowCount(); ++row)
            entries.push_back(entryOf[model.contactIdAt(row)]);
        return entries;
    };
    // The shown texts cannot tell equal rows apart, so this compares entry numbers. Neighbours are
    // enough, as equal texts stand together after a sort: 华信 entered as 0, 2 and 3 must read 0, 2,
    // 3 in both directions.
    const auto equalsInEntryOrder = [&] {
        const std::vector<int> entries = entriesInOrder();
        for (std::size_t i = 1; i < entries.size(); ++i)
            if (texts[entries[i - 1]] == texts[entries[i]] && entries[i - 1] > entries[i])
                return false;
        return true;
    };
    model.sort(column, Qt::AscendingOrder);
    QCOMPARE(shown(), ascending);
    QVERIFY(equalsInEntryOrder());
    model.sort(column, Qt::DescendingOrder);
    QCOMPARE(shown(), descending);
    QVERIFY(equalsInEntryOrder());
}

void TestContactListModel::sortedColumnsKeepUpWithChanges()
{
    TestEnvironment env;
    const double today = OleDate::fromDate(env.clock.today());
    // The dates run against the order of the names, so sorting by one column cannot pass for
    // sorting by the other.
    const qint64 zhang = addContact(QStringLiteral("张三"), QString(), std::nullopt, QString(), today - 30);
    const qint64 li = addContact(QStringLiteral("李四"), QString(), std::nullopt, QString(), today - 20);
    addContact(QStringLiteral("王五"), QString(), std::nullopt, QString(), today - 10);
    const auto book = loadedBook();
    book->makeCurrent();
    ContactListModel model(book.get(), env.clock.today());
    model.sort(ContactListModel::NameColumn, Qt::AscendingOrder);
    QCOMPARE(namesShown(model), QStringLiteral("李四 王五 张三"));
    model.sort(ContactListModel::LastDateColumn, Qt::AscendingOrder);
    QCOMPARE(namesShown(model), QStringLiteral("张三 李四 王五"));

    // Between clicks: a contact added, one renamed, one deleted, one stamped.
    QVERIFY(addContact(entryNamed(QStringLiteral("艾一"), QString())).id);
    const Contact stored = *storedContact(li);
    ContactEntry entry = entryFromContact(stored);
    entry.name = QStringLiteral("周四");
    saveEditedContact(stored, entry);
    book->contactsStamped({zhang}, env.clock.today());
    // 艾一 has no date and leads, 周四 keeps the date 李四 had, and the stamp moves 张三 from first to
    // last.
    QCOMPARE(namesShown(model), QStringLiteral("艾一 周四 王五 张三"));
    const QPersistentModelIndex onWang = model.index(2, 0);

    // The names were sorted once before these changes, so an order remembered from then would lack
    // 艾一 and keep the renamed contact first. The new order has to take in both changes.
    model.sort(ContactListModel::NameColumn, Qt::AscendingOrder);
    QCOMPARE(namesShown(model), QStringLiteral("艾一 王五 张三 周四"));
    QCOMPARE(onWang.row(), 1);
    deleteContacts({zhang});
    model.sort(ContactListModel::NameColumn, Qt::DescendingOrder);
    QCOMPARE(namesShown(model), QStringLiteral("周四 王五 艾一"));
    model.sort(ContactListModel::LastDateColumn, Qt::DescendingOrder);
    // Descending puts the contact without a date last, the reverse of its place above.
    QCOMPARE(namesShown(model), QStringLiteral("王五 周四 艾一"));
    QCOMPARE(onWang.row(), 0);
}

// Starts a core application without a GUI, which still supplies the event loop that the background
// loads need. The include after it brings in the generated code for the Q_OBJECT class defined in
// this source file.
QTEST_GUILESS_MAIN(TestContactListModel)
#include "test_contact_list_model.moc"
