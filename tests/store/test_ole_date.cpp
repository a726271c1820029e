/*
 * Checks the conversion between calendar moments and a double that counts days from 30 December
 * 1899, with the time of day as its fraction. The table is run in both directions, so a row fails
 * if either conversion is off. The other tests cover rounding near midnight and doubles that name
 * no date.
 */
#include "store/ole_date.h"

#include <QTest>

#include <cmath>
#include <limits>

class TestOleDate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dayNumbers_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<double>("value");

        QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
        QTest::newRow("first day of 1900") << QDateTime(QDate(1900, 1, 1), QTime(0, 0)) << 2.0;
        // Noon is half a day, 12 / 24, hence the .5 on the day number.
        QTest::newRow("noon") << QDateTime(QDate(2026, 12, 14), QTime(12, 0)) << 46370.5;
        QTest::newRow("six in the morning") << QDateTime(QDate(2026, 12, 14), QTime(6, 0)) << 46370.25;
        // Before the epoch the fraction counts away from zero.
        QTest::newRow("before the epoch") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
        QTest::newRow("leap day") << QDateTime(QDate(2024, 2, 29), QTime(0, 0)) << 45351.0;
    }
    void dayNumbers()
    {
        QFETCH(QDateTime, moment);
        QFETCH(double, value);
        QCOMPARE(OleDate::fromDateTime(moment), value);
        QCOMPARE(OleDate::toDateTime(value), moment);
        QCOMPARE(OleDate::toDate(value), moment.date());
    }

    void timeOfDayRoundsToTheMillisecond()
    {
        // The last millisecond of a day has no exact double, so the way back must round to the
        // nearest millisecond; cutting off could give .998.
        const QDateTime moment(QDate(2026, 12, 14), QTime(23, 59, 59, 999));
        QCOMPARE(OleDate::toDateTime(OleDate::fromDateTime(moment)), moment);
        // A fraction a hair under one day is the next midnight.
        QCOMPARE(OleDate::toDateTime(46370.9999999999), QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
    }

    void valuesOutsideTheCalendarGiveNoDate()
    {
        // Converting any of these to an integer day is undefined in C++, so the range has to be
        // tested on the double first.
        for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), 1e300, -1e300}) {
            QVERIFY2(!OleDate::toDate(v).isValid(), qPrintable(QString::number(v)));
            QVERIFY2(!OleDate::toDateTime(v).isValid(), qPrintable(QString::number(v)));
        }
    }
};

QTEST_GUILESS_MAIN(TestOleDate)
#include "test_ole_date.moc"
