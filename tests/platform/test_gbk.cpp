// The GBK conversions answer from tables taken from the converter; they must
// give exactly what the converter gives, character by character and for texts
// the tables leave to it.
#include "platform/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

namespace {
QByteArray converterEncode(const QString& text)
{
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

QString converterDecode(QByteArrayView bytes)
{
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}
} // namespace

class TestGbk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyCharacterEncodesAsTheConverterHasIt()
    {
        QByteArray appended;
        QByteArray expectedAppended;
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            const QString one = QChar(char16_t(c));
            const QByteArray expected = converterEncode(one);
            const QByteArray got = Gbk::encode(one);
            if (got != expected)
                QFAIL(qPrintable(QStringLiteral("U+%1: %2 instead of %3")
                                     .arg(uint(c), 4, 16, QLatin1Char('0'))
                                     .arg(hex(got), hex(expected))));
            char buffer[2];
            const qsizetype n = Gbk::encodeInto(one, buffer);
            QVERIFY(n == -1 || QByteArray(buffer, n) == expected);
            Gbk::appendEncoded(appended, one);
            expectedAppended += expected;
        }
        QCOMPARE(appended, expectedAppended);
    }

    void everyDoubleBytePairDecodesAsTheConverterHasIt()
    {
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x00; trail <= 0xFF; ++trail) {
                // In the middle of a text, so that the pair's neighbours count too.
                const QByteArray bytes = QByteArray("a") + char(lead) + char(trail) + "b";
                const QString got = Gbk::decode(bytes);
                const QString expected = converterDecode(bytes);
                if (got != expected)
                    QFAIL(qPrintable(QStringLiteral("%1: %2 instead of %3")
                                         .arg(hex(bytes), hex(got.toUtf8()), hex(expected.toUtf8()))));
            }
        }
    }

    void textsTheTablesLeaveToTheConverter_data()
    {
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("outside the BMP")      << QStringLiteral("张三😀李四");
        QTest::newRow("a lone surrogate")     << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"));
        QTest::newRow("a soft hyphen")        << QStringLiteral("青\u00ADdi禾");
        QTest::newRow("no GBK character")     << QStringLiteral("한국어 ok");
        QTest::newRow("plain Chinese")        << QStringLiteral("青禾短信通单机版，欢迎！");
        // clang-format on
    }
    void textsTheTablesLeaveToTheConverter()
    {
        QFETCH(QString, text);
        QCOMPARE(Gbk::encode(text), converterEncode(text));
        QByteArray appended("x");
        Gbk::appendEncoded(appended, text);
        QCOMPARE(appended, "x" + converterEncode(text));
    }

    void bytesTheTablesLeaveToTheConverter_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("euro sign")             << QByteArray("\x80" "a")      << QStringLiteral("€a");
        QTest::newRow("lead byte at the end")  << QByteArray("ab\xD6")        << QStringLiteral("ab\uFFFD");
        QTest::newRow("lead before a control") << QByteArray("\xD6\x0A" "x") << converterDecode("\xD6\x0A" "x");
        QTest::newRow("two characters")        << QByteArray("\xD6\xD0\xCE\xC4") << QStringLiteral("中文");
        // clang-format on
    }
    void bytesTheTablesLeaveToTheConverter()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(Gbk::decode(bytes), expected);
    }
};

QTEST_GUILESS_MAIN(TestGbk)
#include "test_gbk.moc"
