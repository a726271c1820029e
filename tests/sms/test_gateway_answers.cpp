#include "platform/gbk.h"
#include "platform/locale_formats.h"
#include "sms/downloaded_book.h"
#include "sms/gateway_protocol.h"
#include "store/database.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
QString answer(const QString& result, const QString& rest = {})
{
    return QStringLiteral("<?xml version=\"1.0\"?>\r\n<SMS>\r\n<RESULT>") + result +
           QStringLiteral("</RESULT>\r\n<DESCRIPTION>拒绝</DESCRIPTION>\r\n") + rest + QStringLiteral("</SMS>");
}

const QString Amounts = QStringLiteral("<VALUE>-0.3</VALUE><BALANCE>12.5</BALANCE><PRICE>0.1</PRICE>");

using Reader = void (*)(const QString&, GatewayFields&);

QString b64(const QString& text)
{
    return QString::fromLatin1(Base64Encode(Gbk::encode(text)));
}
} // namespace

Q_DECLARE_METATYPE(Reader)

class TestGatewayAnswers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { LocaleFormats::overrideDecimalSeparator(u'.'); }
    void cleanup() { LocaleFormats::overrideDecimalSeparator({}); }

    void successRules_data()
    {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("succeeded");
        const Reader reg = GatewayAnswer::readRegister, send = GatewayAnswer::readSendMessages,
                     info = GatewayAnswer::readAccountInfo, change = GatewayAnswer::readChangeAccountInfo,
                     up = GatewayAnswer::readUploadBook, down = GatewayAnswer::readDownloadBook;
        // clang-format off
        QTest::newRow("register contains")    << reg    << QStringLiteral(" 注册成功 ") << true;
        QTest::newRow("register blank")       << reg    << QStringLiteral("   ")        << false;
        QTest::newRow("register other")       << reg    << QStringLiteral("失败")       << false;
        QTest::newRow("send exact")           << send   << QStringLiteral("成功")       << true;
        QTest::newRow("send with blank")      << send   << QStringLiteral(" 成功")      << false;
        QTest::newRow("send with mark")       << send   << QStringLiteral("成功!")      << false;
        QTest::newRow("info exact")           << info   << QStringLiteral("成功")       << true;
        QTest::newRow("info longer")          << info   << QStringLiteral("成功了")     << false;
        QTest::newRow("change with mark")     << change << QStringLiteral("成功!")      << true;
        QTest::newRow("change without mark")  << change << QStringLiteral("成功")       << false;
        QTest::newRow("change wide mark")     << change << QStringLiteral("成功！")     << false;
        QTest::newRow("upload blanks around") << up     << QStringLiteral(" 成功 ")     << true;
        QTest::newRow("upload empty")         << up     << QString()                    << false;
        QTest::newRow("download contains")    << down   << QStringLiteral("下载成功")   << true;
        QTest::newRow("download other")       << down   << QStringLiteral("余额不足")   << false;
        // clang-format on
    }
    void successRules()
    {
        QFETCH(Reader, reader);
        QFETCH(QString, result);
        QFETCH(bool, succeeded);
        GatewayFields f;
        f.ErrorText = QStringLiteral("old");
        reader(answer(result, Amounts), f);
        QCOMPARE(f.Succeeded, succeeded);
        QCOMPARE(f.ErrorText, succeeded
                                  ? (reader == GatewayAnswer::readRegister ? QString() : QStringLiteral("old"))
                                  : QStringLiteral("拒绝"));
    }

    void sendReadsAmountsAndFallsBack()
    {
        GatewayFields f;
        GatewayAnswer::readSendMessages(answer(QStringLiteral("成功"), Amounts), f);
        QCOMPARE(f.Value, Money::fromUnits(-3000));
        QCOMPARE(f.Balance, Money::fromUnits(125000));
        QCOMPARE(f.Price, Money::fromUnits(1000));

        GatewayFields g;
        GatewayAnswer::readSendMessages(
            answer(QStringLiteral("成功"), QStringLiteral("<VALUE>x</VALUE><BALANCE>余额</BALANCE>")), g);
        QVERIFY(g.Succeeded);
        QCOMPARE(g.Value, Money());
        QCOMPARE(g.Balance, Money::unknown());
        QCOMPARE(g.Price, Money::unknown());

        GatewayFields h;
        GatewayAnswer::readSendMessages(answer(QStringLiteral("失败"), Amounts), h);
        QCOMPARE(h.Value, Money());
        QCOMPARE(h.Balance, Money::unknown());
        QCOMPARE(h.Price, Money::unknown());
    }

    void accountInfoCopiesHolderDataAsItStands()
    {
        GatewayFields f;
        GatewayAnswer::readAccountInfo(
            answer(QStringLiteral("成功"), QStringLiteral("<NAME>张三</NAME><UNIT>MTIz</UNIT><REMARK></REMARK>"
                                                          "<BALANCE>8</BALANCE><PRICE>abc</PRICE>")),
            f);
        QVERIFY(f.Succeeded);
        QCOMPARE(f.HolderName, QStringLiteral("张三"));
        QCOMPARE(f.HolderUnit, QStringLiteral("MTIz")); // not decoded
        QCOMPARE(f.Balance, Money::fromWhole(8));
        QCOMPARE(f.Price, Money::unknown());

        GatewayFields failed;
        failed.Balance = Money::fromWhole(5);
        GatewayAnswer::readAccountInfo(answer(QStringLiteral("失败")), failed);
        QCOMPARE(failed.Balance, Money::unknown()); // preset before the test
    }

    void transfersTurnTheFeeIntoThePrice()
    {
        GatewayFields up;
        GatewayAnswer::readUploadBook(
            answer(QStringLiteral("成功"),
                   QStringLiteral("<VALUE>-2</VALUE><BALANCE>9</BALANCE><PRICE>0.1</PRICE>")),
            up);
        QCOMPARE(up.Value, Money::fromWhole(-2));
        QCOMPARE(up.Price, Money::fromWhole(2));
        QCOMPARE(up.Balance, Money::fromWhole(9));

        // A download's VALUE is the deduction too; the reader turns it around
        // and its price is VALUE as sent.
        GatewayFields down;
        GatewayAnswer::readDownloadBook(
            answer(QStringLiteral("成功"),
                   QStringLiteral("<VALUE>-2</VALUE><BALANCE>7</BALANCE><PRICE>0.1</PRICE>")),
            down);
        QCOMPARE(down.Value, Money::fromWhole(2));
        QCOMPARE(down.Price, Money::fromWhole(-2));
        QCOMPARE(down.Balance, Money::fromWhole(7));

        for (Reader reader : {Reader(GatewayAnswer::readUploadBook), Reader(GatewayAnswer::readDownloadBook)}) {
            GatewayFields f;
            reader(answer(QStringLiteral("成功"), QStringLiteral("<VALUE>?</VALUE>")), f);
            QCOMPARE(f.Value, Money::fromWhole(-1000));
            QCOMPARE(f.Price, Money::fromWhole(1000));
            QCOMPARE(f.Balance, Money::unknown());
        }
        GatewayFields failed;
        GatewayAnswer::readUploadBook(answer(QStringLiteral("失败")), failed);
        QCOMPARE(failed.Value, Money::fromWhole(-1000));
    }

    void versionIsTheDescription()
    {
        GatewayFields f;
        f.ErrorText = QStringLiteral("old");
        GatewayAnswer::readProgramVersion(
            QStringLiteral("<SMS><RESULT>成功</RESULT><DESCRIPTION>2.3.1</DESCRIPTION></SMS>"), f);
        QVERIFY(f.Succeeded);
        QCOMPARE(f.VersionText, QStringLiteral("2.3.1"));
        QCOMPARE(f.ErrorText, QString());

        GatewayFields g;
        GatewayAnswer::readProgramVersion(answer(QStringLiteral("失败")), g);
        QVERIFY(!g.Succeeded);
        QCOMPARE(g.VersionText, QString());
        QCOMPARE(g.ErrorText, QString()); // the version reader leaves the reason out
    }

    void fieldsAreFoundByPlainSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("first of two")         << QStringLiteral("<A>1</A><A>2</A>") << QStringLiteral("1");
        QTest::newRow("nested is not parsed") << QStringLiteral("<A><A>x</A></A>")  << QStringLiteral("<A>x");
        QTest::newRow("closing first")        << QStringLiteral("</A><A>x")         << QString();
        QTest::newRow("no closing")           << QStringLiteral("<A>x")             << QString();
        QTest::newRow("no opening")           << QStringLiteral("x</A>")            << QString();
        // clang-format on
    }
    void fieldsAreFoundByPlainSearch()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(answerField(text, QStringLiteral("A")), expected);
    }

    void downloadedRecordsFollowTheTagRule()
    {
        const QString name = b64(QStringLiteral("张三")), mobile = b64(QStringLiteral("139"));
        const QString records =
            // elements in another order than sent
            QStringLiteral("<通讯录><手机>%2</手机><其它>%1</其它><姓名>%1</姓名></通讯录>").arg(name, mobile) +
            // closing before opening, opening without closing, a stray "<"
            QStringLiteral("<通讯录></姓名><姓名>%1<手机>%2<<座机>%2</座机></通讯录>").arg(name, mobile) +
            // a record without its opening tag reads as empty
            QStringLiteral("<姓名>%1</姓名></通讯录>").arg(name);
        const std::vector<SelectionRow> read = readAddressBooks(records);
        QCOMPARE(read.size(), size_t(3));
        QCOMPARE(read[0].lxr, QStringLiteral("张三"));
        QCOMPARE(read[0].tel, QStringLiteral("139"));
        QCOMPARE(read[0].other, QStringLiteral("张三"));
        QCOMPARE(read[1].lxr, QString());
        QCOMPARE(read[1].tel, QString());
        QCOMPARE(read[1].zj, QStringLiteral("139"));
        QCOMPARE(read[2].lxr, QString());
    }

    void downloadedBookReplacesTheSelectionList()
    {
        TestEnvironment env;
        runQuery(QStringLiteral("INSERT INTO sms_chose (lxr, tel) VALUES ('old', '1')"));
        const QString record =
            QStringLiteral("<通讯录><姓名>%1</姓名><手机>%2</手机><座机>%3</座机><分组>%4</分组>"
                           "<生日></生日><权限>VA==</权限><创建人>%5</创建人></通讯录>")
                .arg(b64(QStringLiteral("张三")), b64(QStringLiteral("13900139000")), b64(QStringLiteral("010-1")),
                     b64(QString(60, u'客')), b64(QStringLiteral("0.5")));
        QCOMPARE(StoreDownloadedBook(record + QStringLiteral("\r\n") + record), 2);
        QCOMPARE(queryValue(QStringLiteral("SELECT COUNT(*) FROM sms_chose")).toInt(), 2);
        QSqlQuery q =
            runQuery(QStringLiteral("SELECT lxr, tel, zj, fz, birthday, sjb, id, \"by\" FROM sms_chose"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("张三"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("13900139000"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("010-1"));
        QCOMPARE(q.value(3).toString(), QString(60, u'客')); // a long value with line breaks inside
        QCOMPARE(q.value(4).toString(), QString());
        QCOMPARE(q.value(5).toString(), QStringLiteral("0.5"));
        QVERIFY(q.value(6).isNull());

        // An empty book leaves the list as it was.
        QCOMPARE(StoreDownloadedBook(QString()), 0);
        QCOMPARE(queryValue(QStringLiteral("SELECT COUNT(*) FROM sms_chose")).toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TestGatewayAnswers)
#include "test_gateway_answers.moc"
