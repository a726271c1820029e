/*
 * Checks that Money keeps an amount as a 64-bit count of units, 10000 to the whole, and converts
 * it to and from text and double. A data function fills the rows and the test of the same name
 * runs once per row, first setting the decimal separator that parsing and printing follow. The
 * printing test also parses its expected text back, so the two directions are held to each other.
 * The separator outlives a row, so it has to be reset in between.
 */
#include "platform/locale_formats.h"
#include "store/money.h"

#include <QTest>

#include <limits>

class TestMoney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each data row, failed ones included, so a comma set for one row
    // cannot leak into the next.
    void cleanup() { LocaleFormats::overrideDecimalSeparator(QChar()); }

    void parse_data()
    {
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("units");

        const QChar point(u'.'), comma(u',');
        QTest::newRow("whole") << point << "12" << true << qint64(120000);
        QTest::newRow("fraction") << point << "0.1" << true << qint64(1000);
        QTest::newRow("four places") << point << "3.1415" << true << qint64(31415);
        QTest::newRow("fifth place rounds up") << point << "0.00005" << true << qint64(1);
        QTest::newRow("fifth place rounds down") << point << "0.00004" << true << qint64(0);
        // The carry must run through all the nines: 9999.5 units become 10000, which is exactly
        // one whole.
        QTest::newRow("rounding carries") << point << "0.99995" << true << qint64(10000);
        QTest::newRow("negative") << point << "-0.5" << true << qint64(-5000);
        // -1 is an ordinary parse result, yet its -10000 units are also what Money::unknown()
        // holds, as the printing rows show.
        QTest::newRow("unknown") << point << "-1" << true << qint64(-10000);
        QTest::newRow("plus") << point << "+2" << true << qint64(20000);
        QTest::newRow("blanks around") << point << " 7.5\t" << true << qint64(75000);
        QTest::newRow("no whole part") << point << ".5" << true << qint64(5000);
        QTest::newRow("no fraction digits") << point << "5." << true << qint64(50000);
        QTest::newRow("comma locale") << comma << "3,25" << true << qint64(32500);
        QTest::newRow("point under comma locale") << comma << "3.25" << false << qint64(0);
        QTest::newRow("comma under point locale") << point << "3,25" << false << qint64(0);
        QTest::newRow("empty") << point << "" << false << qint64(0);
        QTest::newRow("sign only") << point << "-" << false << qint64(0);
        QTest::newRow("separator only") << point << "." << false << qint64(0);
        QTest::newRow("letters") << point << "12abc" << false << qint64(0);
        QTest::newRow("inner blank") << point << "1 2" << false << qint64(0);
        QTest::newRow("two separators") << point << "1.2.3" << false << qint64(0);
        // QChar::isDigit accepts these characters, so a parser built on it would let them through.
        QTest::newRow("full-width digits") << point << QString::fromUtf8("１２") << false << qint64(0);
        // Twenty digits exceed a qint64 even before scaling by 10000, so the parser has to refuse
        // the text instead of wrapping round.
        QTest::newRow("too big") << point << "99999999999999999999" << false << qint64(0);
    }
    void parse()
    {
        QFETCH(QChar, separator);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, units);
        LocaleFormats::overrideDecimalSeparator(separator);
        const std::optional<Money> m = Money::parse(text);
        QCOMPARE(m.has_value(), valid);
        // Reading units from an empty optional is undefined, so the 0 in the invalid rows is never
        // compared.
        if (valid)
            QCOMPARE(m->units(), units);
    }

    void shortestText_data()
    {
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("text");

        const QChar point(u'.'), comma(u',');
        QTest::newRow("zero") << point << qint64(0) << "0";
        QTest::newRow("whole") << point << qint64(120000) << "12";
        QTest::newRow("trailing zeros dropped") << point << qint64(125000) << "12.5";
        QTest::newRow("smallest") << point << qint64(1) << "0.0001";
        QTest::newRow("unknown") << point << Money::unknown().units() << "-1";
        QTest::newRow("negative fraction") << point << qint64(-500) << "-0.05";
        QTest::newRow("comma locale") << comma << qint64(32500) << "3,25";
        QTest::newRow("lowest") << point << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
    }
    void shortestText()
    {
        QFETCH(QChar, separator);
        QFETCH(qint64, units);
        QFETCH(QString, text);
        LocaleFormats::overrideDecimalSeparator(separator);
        QCOMPARE(Money::fromUnits(units).toText(), text);
        // The lowest value is printed but not parsed back: its magnitude is one more than the
        // largest qint64.
        if (units != std::numeric_limits<qint64>::min())
            QCOMPARE(Money::parse(text)->units(), units);
    }

    void fromDoubleRoundsToFourPlaces()
    {
        QCOMPARE(Money::fromDouble(0.1).units(), qint64(1000));
        QCOMPARE(Money::fromDouble(0.12346).units(), qint64(1235));
        // This is -0.4 of a unit, which rounds to zero and not down to -1.
        QCOMPARE(Money::fromDouble(-0.00004).units(), qint64(0));
        // Worked in units, 100000 - 3 * 1000 = 97000, so no binary fraction error reaches the
        // text.
        QCOMPARE((Money::fromWhole(10) - Money::fromUnits(1000) * 3).toText(), QStringLiteral("9.7"));
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "test_money.moc"
