#include "contacts/contact_list_model.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/ole_date.h"
#include "support/test_environment.h"

#include <QPersistentModelIndex>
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
} // namespace

class TestContactListModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsEveryRowAndItsTexts();
    void filtersInPlaceAndCounts();
    void sortsAnyColumnKeepingSelection();
    void largeBookHandsRowsOutInChunks();
    void reloadSeesNewRowsUnderTheSameFilter();
};

void TestContactListModel::loadsEveryRowAndItsTexts()
{
    TestEnvironment env;
    const QDate today = env.clock.today();
    const qint64 zhang = addContact(QStringLiteral("张三"), QStringLiteral("华信"), day(1980, 3, 9),
                                    QStringLiteral("客户\\"), day(2026, 12, 1) + 0.5);
    addContact(QStringLiteral("李四"), QStringLiteral("恒通"), std::nullopt);
    addContact(QStringLiteral("王五"), QString(), 0.0); // the old unrecorded placeholder
    ContactListModel model(today);
    model.ReloadContacts();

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
    ContactListModel model(env.clock.today());
    model.ReloadContacts();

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
    ContactListModel model(env.clock.today());
    model.ReloadContacts();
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
    ContactListModel model(env.clock.today());
    model.setLoadAllRows(false);
    model.ReloadContacts();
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
    ContactListModel model(env.clock.today());
    model.ReloadContacts();
    ContactFilter filter(env.clock.today());
    filter.setCompanyBox(QStringLiteral("华信"));
    model.applyFilter(filter);
    addContact(QStringLiteral("张四"), QStringLiteral("华信"));
    addContact(QStringLiteral("李四"), QStringLiteral("恒通"));
    model.ReloadContacts();
    QCOMPARE(model.totalCount(), 3);
    QCOMPARE(model.visibleCount(), 2);
}

QTEST_GUILESS_MAIN(TestContactListModel)
#include "test_contact_list_model.moc"
