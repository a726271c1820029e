#include "platform/app_error.h"
#include "platform/gbk.h"
#include "store/content_cipher.h"

#include <QTest>

// Cipher texts below were made by hand with the algorithm: seed, then for each
// byte a = (a + b) mod 255, a ^= key byte.
class TestContentCipher : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void blanksGiveEmpty_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << QStringLiteral("   ");
        QTest::newRow("controls") << QStringLiteral("\t\r\n ");
    }
    void blanksGiveEmpty()
    {
        QFETCH(QString, plain);
        QCOMPARE(EncryptContent(plain), QString());
        QCOMPARE(DecryptContent(plain), QString());
    }

    void lengthIsTwoPlusTwoPerByte_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<int>("length");
        QTest::newRow("one ASCII byte") << QStringLiteral("a") << 4;
        QTest::newRow("one Chinese character") << QStringLiteral("张") << 6;
        QTest::newRow("mixed") << QStringLiteral("A张 b") << 2 + 2 * 5;
    }
    void lengthIsTwoPlusTwoPerByte()
    {
        QFETCH(QString, plain);
        QFETCH(int, length);
        const QString cipher = EncryptContent(plain);
        QCOMPARE(cipher.size(), length);
        for (QChar c : cipher)
            QVERIFY2(QStringLiteral("0123456789ABCDEF").contains(c), qPrintable(cipher));
    }

    void defaultKeyUsesOnlyItsFirstByte()
    {
        // seed 0x10, 'A' (0x41): a = 0x51 ^ 'h'(0x68) = 0x39; 'B' (0x42): a = (0x39+0x42)=0x7B ^ 0x68 = 0x13
        QCOMPARE(QString::fromLatin1(encryptBytes("AB", {}, 0x10)), QStringLiteral("103913"));
        QCOMPARE(DecryptContent(QStringLiteral("103913")), QStringLiteral("AB"));
    }

    void callerKeyCyclesThroughAllBytes()
    {
        // key "xy": 'A' -> 0x51 ^ 'x'(0x78) = 0x29; 'B' -> (0x29+0x42)=0x6B ^ 'y'(0x79) = 0x12;
        // 'C' -> (0x12+0x43)=0x55 ^ 'x' = 0x2D
        QCOMPARE(QString::fromLatin1(encryptBytes("ABC", "xy", 0x10)), QStringLiteral("1029122D"));
        QCOMPARE(DecryptContent(QStringLiteral("1029122D"), QStringLiteral("xy")), QStringLiteral("ABC"));
    }

    void sumWrapsModulo255()
    {
        // seed 0xF0, 'x' (0x78): (0xF0 + 0x78) mod 255 = 0x69, ^ 0x68 = 0x01;
        // then a blank (0x20): 0x21 ^ 0x68 = 0x49. Blanks inside a text are enciphered.
        QCOMPARE(QString::fromLatin1(encryptBytes("\x20", {}, 0xF0)), QString());
        QCOMPARE(QString::fromLatin1(encryptBytes("x\x20", {}, 0xF0)), QStringLiteral("F00149"));
        QCOMPARE(QString::fromLatin1(decryptBytes(encryptBytes("\xFF\xFE\x01z", {}, 0xFE), {})),
                 QString::fromLatin1("\xFF\xFE\x01z"));
    }

    void roundTripsChineseThroughGbk()
    {
        const QString plain = QStringLiteral("青禾短信通 密码 Abc123");
        const QString a = EncryptContent(plain);
        const QString b = EncryptContent(plain);
        QCOMPARE(DecryptContent(a), plain);
        QCOMPARE(DecryptContent(b), plain);
        // The cipher covers the GBK bytes, two per Chinese character.
        QCOMPARE(a.size(), 2 + 2 * Gbk::encode(plain).size());
    }

    void everySeedRoundTrips()
    {
        QByteArray all;
        for (int b = 1; b < 256; ++b)
            all += char(b);
        for (int seed = 0; seed < 256; ++seed)
            QCOMPARE(decryptBytes(encryptBytes(all, {}, seed), {}), all);
    }

    void byteFFAfterAPairOfFFRoundTrips()
    {
        // Seed FF, plain FF: (FF + FF) mod 255 = 0, ^ 'h' = 68.
        QCOMPARE(QString::fromLatin1(encryptBytes("\xFF", {}, 0xFF)), QStringLiteral("FF68"));
        QCOMPARE(decryptBytes("FF68", {}), QByteArray("\xFF"));
        // Key 97, seed 10: 'X' gives (10 + 58) ^ 97 = FF, and the FF after it 0 ^ 97.
        QCOMPARE(QString::fromLatin1(encryptBytes("X\xFFz", "\x97", 0x10)), QStringLiteral("10FF9785"));
        QCOMPARE(decryptBytes("10FF9785", "\x97"), QByteArray("X\xFFz"));
    }

    void nonHexStartIsAConversionError()
    {
        QVERIFY_THROWS_EXCEPTION(AppError, DecryptContent(QStringLiteral("ZZ0102")));
        QVERIFY_THROWS_EXCEPTION(AppError, DecryptContent(QStringLiteral("密码")));
    }

    void damagedLaterPairsGiveADefinedResult()
    {
        // A bad pair repeats the previous pair's value; an odd last character is ignored.
        const QByteArray good = encryptBytes("ABCD", {}, 0x33);
        QByteArray bad = good;
        bad[4] = 'Z';
        QCOMPARE(decryptBytes(bad, {}).size(), 4);
        QCOMPARE(decryptBytes(good + "7", {}), QByteArray("ABCD"));
        QCOMPARE(decryptBytes("5A", {}).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestContentCipher)
#include "test_content_cipher.moc"
