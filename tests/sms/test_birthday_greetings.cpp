// Which birthdays fall in the days the birthday run greets.
#include "contacts/birthday_list.h"
#include "store/ole_date.h"

#include <QTest>

class TestBirthdayGreetings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void within_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("born");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("falls");
        // clang-format off
        QTest::newRow("today")                 << QDate(2026, 12, 14) << QDate(1990, 12, 14) << 0 << true;
        QTest::newRow("tomorrow, today only")  << QDate(2026, 12, 14) << QDate(1990, 12, 15) << 0 << false;
        QTest::newRow("tomorrow, one day")     << QDate(2026, 12, 14) << QDate(1990, 12, 15) << 1 << true;
        QTest::newRow("yesterday")             << QDate(2026, 12, 14) << QDate(1990, 12, 13) << 7 << false;
        QTest::newRow("over the new year")     << QDate(2026, 12, 30) << QDate(1990, 1, 2)   << 3 << true;
        QTest::newRow("29 Feb in common year") << QDate(2027, 2, 28)  << QDate(1992, 2, 29)  << 0 << true;
        QTest::newRow("29 Feb in leap year")   << QDate(2028, 2, 28)  << QDate(1992, 2, 29)  << 0 << false;
        QTest::newRow("placeholder date")      << QDate(2026, 12, 14) << QDate(1899, 12, 14) << 0 << false;
        // clang-format on
    }
    void within()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, born);
        QFETCH(int, days);
        QFETCH(bool, falls);
        QCOMPARE(birthdayComesWithin(OleDate::fromDate(born), today, days), falls);
        QVERIFY(!birthdayComesWithin(std::nullopt, today, days));
    }
};

QTEST_GUILESS_MAIN(TestBirthdayGreetings)
#include "test_birthday_greetings.moc"
