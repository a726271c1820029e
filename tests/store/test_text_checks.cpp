#include "store/text_checks.h"
#include "store/text_utils.h"

#include <QTest>

class TestTextChecks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mobileNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("loose");
        QTest::addColumn<bool>("strict");

        QTest::newRow("plain") << "13812345678" << true << true;
        QTest::newRow("blanks and controls around") << " \t13812345678\r\n" << true << true;
        QTest::newRow("one leading zero") << "013812345678" << true << false;
        QTest::newRow("zero, blank, number") << "0 13812345678" << true << false;
        QTest::newRow("two leading zeros") << "0013812345678" << false << false;
        QTest::newRow("inner blanks") << "138 1234 5678" << false << false;
        QTest::newRow("ten digits") << "1381234567" << false << false;
        QTest::newRow("twelve digits") << "138123456789" << false << false;
        QTest::newRow("not starting with 1") << "23812345678" << false << false;
        QTest::newRow("any prefix after 1") << "10000000000" << true << true;
        QTest::newRow("letter") << "1381234567a" << false << false;
        QTest::newRow("full-width digits") << QString::fromUtf8("１３８１２３４５６７８") << false << false;
        QTest::newRow("plus sign") << "+8613812345" << false << false;
        QTest::newRow("ideographic space is no blank")
            << QString(QChar(0x3000) + QStringLiteral("13812345678")) << false << false;
        QTest::newRow("just zero") << "0" << false << false;
        QTest::newRow("zero one") << "01" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void mobileNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, loose);
        QFETCH(bool, strict);
        QCOMPARE(IsMobileNumber(text), loose);
        QCOMPARE(IsMobileNumberStrict(text), strict);
    }

    void emailAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");

        QTest::newRow("usual") << "zhang@example.cn" << true;
        QTest::newRow("capital letters") << "Zhang.San@Example.CN" << true;
        QTest::newRow("blanks around") << "  a@b.cn \t" << true;
        QTest::newRow("dot before the at") << "a.b@c" << true;
        QTest::newRow("no dot") << "a@b" << false;
        QTest::newRow("no at") << "a.b" << false;
        QTest::newRow("starts with at") << "@b.cn" << false;
        QTest::newRow("starts with dot") << ".a@b.cn" << false;
        QTest::newRow("ends with dot") << "a@b.cn." << false;
        QTest::newRow("inner space") << "a b@c.cn" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("Chinese local part") << "张三@例子.cn" << true;
    }
    void emailAddresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsValidEmail(text), valid);
    }

    void cleanFileNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clean");

        QTest::newRow("letters between removed characters") << "a/b:c*d，e"
                                                            << "abcde";
        QTest::newRow("every removed character") << "/:\\|*<>，"
                                                 << "";
        QTest::newRow("question mark and quotes stay") << "a?\"b\""
                                                       << "a?\"b\"";
        QTest::newRow("ASCII comma stays") << "a,b"
                                           << "a,b";
        QTest::newRow("Chinese kept whole") << "我的群组/分类"
                                            << "我的群组分类";
        // 癩 is B0 5D and 乗 81 5C in GBK: their second bytes are ']' and '\'.
        const QChar a(0x4E57), b(0x7669);
        QTest::newRow("trail bytes are not backslashes")
            << QString(QString(a) + u'\\' + b) << QString(QString(a) + b);
    }
    void cleanFileNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, clean);
        QCOMPARE(CleanFileName(text), clean);
    }

    void trimmingAndFolding()
    {
        QCOMPARE(trimBlanks(QStringLiteral("\x01 a b\x1F ")), QStringLiteral("a b"));
        QCOMPARE(trimBlanks(QString(u'\u3000') + u'a'), QString(u'\u3000') + u'a');
        QCOMPARE(upperAscii(QStringLiteral("abzé张")), QStringLiteral("ABZé张"));
        QCOMPARE(lowerAscii(QStringLiteral("ABZÉ张")), QStringLiteral("abzÉ张"));
        QVERIFY(isBlank(QStringLiteral(" \t\r\n")));
        QVERIFY(!isBlank(QString(u'\u3000')));
    }
};

QTEST_GUILESS_MAIN(TestTextChecks)
#include "test_text_checks.moc"
