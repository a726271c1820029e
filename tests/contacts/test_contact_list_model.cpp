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

namespace {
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
    c.other = QStringLiteral("第一行\r\n第二行");
    return ContactTable::insert(c);
}

double day(int y, int m, int d)
{
    return OleDate::fromDate(QDate(y, m, d));
}

// A book read whole, for tests that look at what a view shows.
std::unique_ptr<ContactBook> loadedBook(const ContactBook::Options& options = {})
{
    auto book = std::make_unique<ContactBook>(options);
    book->load();
    book->finishLoading();
    return book;
}

QList<qint64> idsShown(const ContactListModel& model)
{
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.contactIdAt(row);
    return ids;
}

QString namesShown(const ContactListModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.textAt(row, ContactListModel::NameColumn);
    return names.join(u' ');
}

ContactEntry entryNamed(const QString& name, const QString& company)
{
    ContactEntry e = NewEntry(QString());
    e.name = name;
    e.company = company;
    return e;
}
} // namespace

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
};

void TestContactListModel::loadsEveryRowAndItsTexts()
{
    TestEnvironment env;
    const QDate today = env.clock.today();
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
    model.sort(ContactListModel::CompanyColumn, Qt::DescendingOrder);
    QCOMPARE(names(), QStringLiteral("ABC"));
    model.sort(ContactListModel::BirthdayColumn, Qt::AscendingOrder); // unrecorded first, then by date
    QCOMPARE(names(), QStringLiteral("ACB"));
    QCOMPARE(onB.row(), 2);

    // The sort order holds while filtering.
    ContactFilter filter(env.clock.today());
    filter.setNameBox(QStringLiteral("张"));
    model.applyFilter(filter);
    QCOMPARE(model.rowCount(), 0);
    model.applyFilter(ContactFilter(env.clock.today()));
    QCOMPARE(names(), QStringLiteral("ACB"));
}

void TestContactListModel::largeBookHandsRowsOutInChunks()
{
    TestEnvironment env;
    const int total = ContactListModel::FetchChunk + 10;
    {
        Transaction transaction;
        QSqlQuery insert = PrepareQuery(QStringLiteral("INSERT INTO KSMS_lxr (name, company) VALUES (?, ?)"));
        for (int i = 0; i < total; ++i) {
            insert.bindValue(0, QStringLiteral("联系人%1").arg(i));
            insert.bindValue(1, i % 2 ? QStringLiteral("单") : QStringLiteral("双"));
            ExecQuery(insert);
        }
        transaction.commit();
    }
    const auto book = loadedBook();
    ContactListModel model(book.get(), env.clock.today());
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
    QCOMPARE(model.contactIdAt(model.visibleCount() - 1), added);

    QTRY_VERIFY(!book.isLoading());
    QCOMPARE(book.contactCount(), 29);
    QVERIFY(progress.count() > 2);
    QCOMPARE(progress.last().at(0), progress.last().at(1)); // the mark ends at the whole count
    // The view ends as a view of the table read in one go.
    const auto whole = loadedBook();
    ContactListModel again(whole.get(), env.clock.today());
    again.applyFilter(filter);
    QCOMPARE(idsShown(model), idsShown(again));
    QCOMPARE(namesShown(model), namesShown(again));
    QCOMPARE(model.textAt(0, ContactListModel::NameColumn), QStringLiteral("改过"));
}

void TestContactListModel::savedContactsChangeTheirRowsInPlace()
{
    TestEnvironment env;
    const qint64 zhang = addContact(QStringLiteral("张三"), QStringLiteral("华信"));
    addContact(QStringLiteral("李四"), QStringLiteral("恒通"));
    const qint64 wang = addContact(QStringLiteral("王五"), QStringLiteral("华信"));
    const auto book = loadedBook();
    book->makeCurrent();
    ContactListModel model(book.get(), env.clock.today());
    ContactFilter filter(env.clock.today());
    filter.setCompanyBox(QStringLiteral("华信"));
    model.applyFilter(filter);
    const QPersistentModelIndex current = model.index(1, 0);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    // A new contact that passes takes its place by id; one that does not stays
    // out until it is pinned.
    QVERIFY(AddContact(entryNamed(QStringLiteral("赵六"), QStringLiteral("华信"))).id);
    QCOMPARE(namesShown(model), QStringLiteral("张三 王五 赵六"));
    const qint64 outsider = *AddContact(entryNamed(QStringLiteral("钱七"), QStringLiteral("恒通"))).id;
    QCOMPARE(model.visibleCount(), 3);
    QCOMPARE(model.pinContact(outsider), 3);
    QCOMPARE(namesShown(model), QStringLiteral("张三 王五 赵六 钱七"));

    // An edit changes its row where it stands, even when it leaves the filter.
    const Contact stored = *storedContact(wang);
    ContactEntry entry = EntryFromContact(stored);
    entry.name = QStringLiteral("王五一");
    entry.company = QStringLiteral("恒通");
    SaveEditedContact(stored, entry);
    QCOMPARE(current.row(), 1);
    QCOMPARE(model.textAt(1, ContactListModel::NameColumn), QStringLiteral("王五一"));
    QCOMPARE(model.textAt(1, ContactListModel::CompanyColumn), QStringLiteral("恒通"));

    // A deleted row closes up; the others keep their contacts.
    DeleteContacts({zhang});
    QCOMPARE(namesShown(model), QStringLiteral("王五一 赵六 钱七"));
    QCOMPARE(current.row(), 0);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(book->contactCount(), 4);

    // Applying the filter again lets go of what showed despite it.
    model.applyFilter(filter);
    QCOMPARE(namesShown(model), QStringLiteral("赵六"));
}

void TestContactListModel::sortedViewPlacesEditsAndArrivals()
{
    TestEnvironment env;
    for (const char* name : {"J", "H", "F", "D", "B", "I", "G", "E", "C", "A"})
        addContact(QString::fromLatin1(name), QString());
    ContactBook book({.blockRows = 2, .firstBlocks = 1});
    book.makeCurrent();
    book.load();
    ContactListModel model(&book, env.clock.today());
    model.sort(ContactListModel::NameColumn, Qt::AscendingOrder);
    QCOMPARE(namesShown(model), QStringLiteral("H J"));
    QTRY_VERIFY(!book.isLoading());
    QCOMPARE(namesShown(model), QStringLiteral("A B C D E F G H I J"));

    const qint64 k = *AddContact(entryNamed(QStringLiteral("BB"), QString())).id;
    QCOMPARE(namesShown(model), QStringLiteral("A B BB C D E F G H I J"));
    const Contact stored = *storedContact(k);
    ContactEntry entry = EntryFromContact(stored);
    entry.name = QStringLiteral("Z");
    SaveEditedContact(stored, entry);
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
    ContactEntry entry = EntryFromContact(stored);
    entry.name = QStringLiteral("张三丰");
    SaveEditedContact(stored, entry);
    const qint64 held = book->storageBytes();
    book->load();
    QCOMPARE(namesShown(model), QStringLiteral("张三丰 李四"));
    QCOMPARE(book->contactCount(), 2);
    QCOMPARE(book->slotCount(), 2); // the edit's old copy is gone
    QVERIFY(book->storageBytes() <= held);
}

QTEST_GUILESS_MAIN(TestContactListModel)
#include "test_contact_list_model.moc"
