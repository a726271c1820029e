// The opt-out list: how numbers are compared, the table a data file gains,
// adding, removing and importing (text lists and real spreadsheets), the
// check every sender calls; and the birthdays the greetings are sent to.
#include "contacts/birthday_list.h"
#include "exchange/export_sheet.h"
#include "sms/opt_out_list.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/ole_date.h"
#include "store/opt_out_table.h"
#include "support/test_environment.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList listedNumbers()
{
    QStringList numbers;
    for (const OptOutRow& row : OptOutTable::all())
        numbers << row.tel;
    numbers.sort();
    return numbers;
}

qint64 addContact(const QString& name, const QString& mobile, std::optional<QDate> birthday,
                  const QString& tel = {})
{
    Contact c;
    c.name = name;
    c.mobile = mobile;
    c.tel = tel;
    if (birthday)
        c.birthday = OleDate::fromDate(*birthday);
    return ContactTable::insert(c);
}
} // namespace

class TestOptOutList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A number written in any of the ways people write it is one number; the
    // composer's own rule (a leading 0) included.
    void numbersCompareByTheirKey_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("mobile");
        // clang-format off
        QTest::newRow("plain")          << u"13900000001"_s        << u"13900000001"_s << true;
        QTest::newRow("blanks around")  << u" 13900000001\t"_s     << u"13900000001"_s << true;
        QTest::newRow("leading 0")      << u"013900000001"_s       << u"13900000001"_s << true;
        QTest::newRow("+86 and dashes") << u"+86 139-0000-0001"_s  << u"13900000001"_s << true;
        QTest::newRow("0086")           << u"008613900000001"_s    << u"13900000001"_s << true;
        QTest::newRow("inner blanks")   << u"139 0000 0001"_s      << u"13900000001"_s << true;
        QTest::newRow("too short")      << u"1390000001"_s         << u"1390000001"_s  << false;
        QTest::newRow("desk phone")     << u"010-62345678"_s       << u"1062345678"_s  << false;
        QTest::newRow("letters")        << u"1390000000a"_s        << u"1390000000a"_s << false;
        QTest::newRow("empty")          << QString()               << QString()        << false;
        // clang-format on
    }
    void numbersCompareByTheirKey()
    {
        QFETCH(QString, given);
        QFETCH(QString, key);
        QFETCH(bool, mobile);
        QCOMPARE(optOutKey(given), key);
        QCOMPARE(isOptOutNumber(given), mobile);
    }

    // A data file made before the list existed gains its table when opened;
    // until then it reads as an empty list.
    void anOlderDataFileGainsTheTable()
    {
        TestEnvironment env;
        runQuery(u"DROP TABLE sms_optout"_s);
        QVERIFY(!OptOutTable::exists());
        QVERIFY(OptOutTable::all().empty());
        QCOMPARE(OptOutList::withoutOptedOut({u"13900000001"_s}), QStringList{u"13900000001"_s});
        Database::close();
        QVERIFY(Database::open(env.dataFile()));
        QVERIFY(OptOutTable::exists());
        QCOMPARE(addOptOuts({u"13900000001"_s}).added, 1);
        // With its unique index, as the delivered file has it.
        QCOMPARE(queryValue(u"SELECT COUNT(*) FROM sqlite_master WHERE name = 'sms_optout_tel'"_s).toInt(), 1);
    }

    void addAndRemove()
    {
        TestEnvironment env;
        const OptOutChange first =
            addOptOuts({u"+86 13900000001"_s, u"13900000002"_s, u"12345"_s, u"013900000002"_s}, u"回复T"_s);
        QCOMPARE(first.added, 2);
        QCOMPARE(first.alreadyListed, 1); // the same number twice in one go
        QCOMPARE(first.notNumbers, QStringList{u"12345"_s});
        const OptOutChange again = addOptOuts({u"13900000001"_s});
        QCOMPARE(again.added, 0);
        QCOMPARE(again.alreadyListed, 1);

        const std::vector<OptOutRow> rows = OptOutTable::all();
        QCOMPARE(int(rows.size()), 2);
        for (const OptOutRow& row : rows) {
            QCOMPARE(row.bz, u"回复T"_s);
            QCOMPARE(OleDate::toDate(*row.optdate), env.clock.today());
        }
        QCOMPARE(listedNumbers(), (QStringList{u"13900000001"_s, u"13900000002"_s}));

        // Removed as written anyhow; a number not listed is no error.
        QCOMPARE(removeOptOuts({u"0086 13900000001"_s, u"13700000000"_s}).removed, 1);
        QCOMPARE(listedNumbers(), QStringList{u"13900000002"_s});
    }

    // The check every sender calls: the order kept, each listed number out,
    // however it is written in the send.
    void sendersLeaveOutListedNumbers()
    {
        TestEnvironment env;
        addOptOuts({u"13900000002"_s, u"13900000004"_s});
        int skipped = -1;
        const QStringList kept = OptOutList::withoutOptedOut(
            {u"13900000001"_s, u"013900000002"_s, u"13900000003"_s, u" 13900000004"_s}, &skipped);
        QCOMPARE(kept, (QStringList{u"13900000001"_s, u"13900000003"_s}));
        QCOMPARE(skipped, 2);
        QCOMPARE(OptOutList::withoutOptedOut({}, &skipped), QStringList());
        QCOMPARE(skipped, 0);
    }

    // A list one number a line, with a heading, blank lines and a mistake; a
    // .csv with names beside the numbers; a real .xlsx.
    void importsListsAndSheets()
    {
        TestEnvironment env;
        const QString text = env.programFile(u"退订.txt"_s);
        writeFile(text,
                  u"退订号码\r\n13900000001\r\n\r\n+86 139 0000 0002\r\n1390000000\r\n13900000001\r\n"_s.toUtf8());
        OptOutChange change = importOptOutFile(text, u"门店名单"_s);
        QCOMPARE(change.error, QString());
        QCOMPARE(change.added, 2);
        QCOMPARE(change.alreadyListed, 1);
        QCOMPARE(change.notNumbers, QStringList{u"1390000000"_s});
        QCOMPARE(optOutChangeText(change),
                 u"已添加2个退订号码，1个号码原已在退订名单中\r1个不是手机号码，未添加：1390000000"_s);

        const QString csv = env.programFile(u"list.csv"_s);
        writeFile(csv, u"姓名,手机\r\n张三,13900000003\r\n李四,13900000001\r\n"_s.toUtf8());
        change = importOptOutFile(csv);
        QCOMPARE(change.added, 1);
        QCOMPARE(change.alreadyListed, 1);
        QVERIFY(change.notNumbers.isEmpty());

        const QString xlsx = env.programFile(u"list.xlsx"_s);
        ExportSheet sheet;
        sheet.title = u"退订"_s;
        sheet.headers = {u"姓名"_s, u"手机"_s};
        sheet.rowCount = 2;
        sheet.readRow = [](int r, std::vector<SheetValue>& cells) {
            cells = {SheetValue::ofText(u"客户"_s), SheetValue{SheetValue::Number, {}, 13900000004.0 + r}};
        };
        writeExportFile(sheet, xlsx, ExportFormat::Xlsx);
        change = importOptOutFile(xlsx);
        QCOMPARE(change.error, QString());
        QCOMPARE(change.added, 2);
        QCOMPARE(listedNumbers(), (QStringList{u"13900000001"_s, u"13900000002"_s, u"13900000003"_s,
                                               u"13900000004"_s, u"13900000005"_s}));

        change = importOptOutFile(env.programFile(u"none.txt"_s));
        QVERIFY(!change.error.isEmpty());
        QCOMPARE(change.added, 0);
    }

    void searchByNumberOrNote()
    {
        const std::vector<OptOutRow> rows = {{1, u"13900000001"_s, {}, u"门店"_s},
                                             {2, u"13800000002"_s, {}, u"回复T"_s}};
        const auto numbersOf = [](const std::vector<OptOutRow>& found) {
            QStringList n;
            for (const OptOutRow& r : found)
                n << r.tel;
            return n;
        };
        QCOMPARE(numbersOf(searchOptOuts(rows, u"  "_s)).size(), 2);
        QCOMPARE(numbersOf(searchOptOuts(rows, u"139"_s)), QStringList{u"13900000001"_s});
        QCOMPARE(numbersOf(searchOptOuts(rows, u"回复"_s)), QStringList{u"13800000002"_s});
        QCOMPARE(numbersOf(searchOptOuts(rows, u"+86 138 0000 0002"_s)), QStringList{u"13800000002"_s});
        QVERIFY(searchOptOuts(rows, u"137"_s).empty());
    }

    // The contact lists' birthday rule: today alone, or today and the next
    // days; the year passed, an unrecorded birthday and a contact without a
    // number are not listed.
    void birthdaysFallWithinTheDays()
    {
        TestEnvironment env;
        env.clock.setToday(QDate(2026, 12, 30));
        addContact(u"今天"_s, u"13900000001"_s, QDate(1980, 12, 30));
        addContact(u"明天"_s, QString(), QDate(1990, 12, 31), u"13900000002"_s);
        addContact(u"跨年"_s, u"13900000003"_s, QDate(1985, 1, 2));
        addContact(u"没号码"_s, u"无"_s, QDate(1970, 12, 30));
        addContact(u"未登记"_s, u"13900000005"_s, QDate(1899, 12, 30));
        addContact(u"没生日"_s, u"13900000006"_s, std::nullopt);

        const auto names = [](const BirthdayList& list) {
            QStringList n;
            for (const BirthdayContact& c : list.contacts)
                n << c.name;
            return n;
        };
        const BirthdayList today = birthdaysWithin(env.clock.today(), 0);
        QCOMPARE(names(today), QStringList{u"今天"_s});
        QCOMPARE(today.withoutNumber, 1);
        const BirthdayList week = birthdaysWithin(env.clock.today(), 7);
        // A greeting looks over the turn of the year: 2 January is 3 days away.
        QCOMPARE(names(week), (QStringList{u"今天"_s, u"明天"_s, u"跨年"_s}));
        QCOMPARE(week.contacts[2].daysAway, 3);
        QCOMPARE(week.contacts[1].daysAway, 1);
        QCOMPARE(week.contacts[1].number, u"13900000002"_s);
        const std::vector<SendListRow> rows = sendListRowsOf(week.contacts);
        QCOMPARE(rows[0].tel, u"13900000001"_s);
        QCOMPARE(rows[0].id, std::optional<qint64>(week.contacts[0].contactId));
    }
};

QTEST_GUILESS_MAIN(TestOptOutList)
#include "test_opt_out_list.moc"
