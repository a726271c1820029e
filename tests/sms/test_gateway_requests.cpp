/*
 * Checks the request texts byte for byte, along with the Base64 coding their values use, without
 * any network. Each test fills fields, builds one request and compares it with text written out
 * here and turned into GBK. Requests depend on the system's date format and decimal separator, so
 * init() fixes both before a test and cleanup() lifts them again. Line ends differ between
 * operations, and the expected texts pin each one down.
 */
#include "platform/gbk.h"
#include "platform/locale_formats.h"
#include "sms/gateway_protocol.h"
#include "store/ole_date.h"

#include <QTest>

namespace {
// The common start of the expected requests, with %1 for the operation. Lines end in a bare CR, so
// a line feed added here would make the comparisons fail.
const QString Head =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r<SMS>\r<OPERATION>%1</OPERATION>\r");

QByteArray gbk(const QString& text)
{
    return Gbk::encode(text);
}

// The fixed account behind most expected texts: its number appears there as MTM4MDAxMzgwMDA= and
// its password as YWJj.
GatewayFields account()
{
    GatewayFields f;
    f.AccountNumber = QStringLiteral("13800138000");
    f.AccountPassword = QStringLiteral("abc");
    return f;
}

// Gives the bytes 0 to count - 1, so a lost or doubled byte shows up in the encoded text.
QByteArray bytes0to(int count)
{
    QByteArray b;
    for (int i = 0; i < count; ++i)
        b += char(i);
    return b;
}
} // namespace

class TestGatewayRequests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init() and cleanup() by name around each test function and each data row.
    void init()
    {
        LocaleFormats::overrideShortDateFormat(QStringLiteral("yyyy-MM-dd"));
        LocaleFormats::overrideDecimalSeparator(u'.');
    }
    // Runs after a failed test as well, so the comma and the other date order set by one test do
    // not reach the next.
    void cleanup()
    {
        LocaleFormats::overrideShortDateFormat({});
        LocaleFormats::overrideDecimalSeparator({});
    }

    void base64Encode_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("one byte") << QByteArray("a") << QByteArray("YQ==");
        QTest::newRow("two bytes") << QByteArray("ab") << QByteArray("YWI=");
        QTest::newRow("three bytes") << QByteArray("abc") << QByteArray("YWJj");
        // Bytes above 0x7F would go wrong if they were widened as signed characters.
        QTest::newRow("high bytes") << gbk(QStringLiteral("张三")) << QByteArray("1cXI/Q==");
        // 57 bytes are 19 groups of three and make 76 characters, a full line. The break follows
        // even though no data comes after it.
        QTest::newRow("57 bytes end in a line break")
            << bytes0to(57)
            << QByteArray("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4\r\n");
        // The last byte starts a new line, and this short line gets no break at its end.
        QTest::newRow("58 bytes continue after the break")
            << bytes0to(58)
            << QByteArray("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4\r\nOQ==");
    }
    void base64Encode()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        QCOMPARE(Base64Encode(input), expected);
        QCOMPARE(Base64Decode(expected), input); // line breaks and padding are skipped on the way back
    }

    // The decoder takes groups cut short. Two characters hold 12 bits and give one byte, three
    // hold 18 bits and give two.
    void base64DecodeShortGroups_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("two characters, no padding") << QByteArray("YQ") << QByteArray("a");
        QTest::newRow("three characters, no padding") << QByteArray("YWI") << QByteArray("ab");
        // YWJj gives abc; the Z left over holds 6 bits, too few for a byte, and is dropped.
        QTest::newRow("lone character gives nothing") << QByteArray("YWJjZ") << QByteArray("abc");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void base64DecodeShortGroups()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        QCOMPARE(Base64Decode(input), expected);
    }

    // This request stops right after the closing tag, while the send, account and version requests
    // below end in a CR.
    void registerEndsWithoutCr()
    {
        GatewayFields f = account();
        f.HolderName = QStringLiteral("张三");
        f.HolderUnit = QStringLiteral("青禾公司");
        f.HolderRemark = QStringLiteral("13900139000");
        const QByteArray expected =
            gbk(Head.arg(QStringLiteral("注册")) +
                QStringLiteral("<BODY>\r<NUMBER>MTM4MDAxMzgwMDA=</NUMBER>\r<NAME>1cXI/Q==</NAME>\r"
                               "<PASSWORD>YWJj</PASSWORD>\r<UNIT>x+C6zLmry74=</UNIT>\r"
                               "<REMARK>MTM5MDAxMzkwMDA=</REMARK>\r</BODY>\r</SMS>"));
        QCOMPARE(GatewayRequest::registerAccount(f), expected);
    }

    // The element of a recipient already ends in a CR and the request adds one more after the
    // list, which makes the empty line.
    void sendWithOneRecipientHasEmptyLineBeforeReceiversEnd()
    {
        GatewayFields f = account();
        f.MessageText = QStringLiteral("你好");
        // receiverElement() encodes number and name itself, so the list goes into the request as
        // it stands.
        f.ReceiverList = receiverElement(QStringLiteral("13900139000"), QStringLiteral("李四"));
        const QByteArray expected = gbk(
            Head.arg(QStringLiteral("发短信")) +
            QStringLiteral("<BODY>\r<NUMBER>MTM4MDAxMzgwMDA=</NUMBER>\r<PASSWORD>YWJj</PASSWORD>\r"
                           "<CONTENT>xOO6ww==</CONTENT>\r<RECEIVERS>\r"
                           "<RECEIVER>\r<NUMBER>MTM5MDAxMzkwMDA=</NUMBER>\r<NAME>wO7LxA==</NAME>\r</RECEIVER>\r"
                           "\r</RECEIVERS>\r</BODY>\r</SMS>\r"));
        QCOMPARE(GatewayRequest::sendMessages(f), expected);
    }

    // The current password goes out as OLDPASSWORD. A unit or remark left unset still gets its
    // element, with nothing in it.
    void changeAccountInfo()
    {
        GatewayFields f = account();
        f.NewPassword = QStringLiteral("12345");
        f.HolderName = QStringLiteral("王五");
        const QByteArray expected =
            gbk(Head.arg(QStringLiteral("更改账户信息")) +
                QStringLiteral("<BODY>\r<NUMBER>MTM4MDAxMzgwMDA=</NUMBER>\r<OLDPASSWORD>YWJj</OLDPASSWORD>\r"
                               "<NEWPASSWORD>MTIzNDU=</NEWPASSWORD>\r<NAME>zfXO5Q==</NAME>\r<UNIT></UNIT>\r"
                               "<REMARK></REMARK>\r</BODY>\r</SMS>\r"));
        QCOMPARE(GatewayRequest::changeAccountInfo(f), expected);
    }

    void accountInfoAndDownloadShareTheirBody()
    {
        const QString body = QStringLiteral(
            "<BODY>\r<NUMBER>MTM4MDAxMzgwMDA=</NUMBER>\r<PASSWORD>YWJj</PASSWORD>\r</BODY>\r</SMS>\r");
        QCOMPARE(GatewayRequest::accountInfo(account()), gbk(Head.arg(QStringLiteral("获取账户信息")) + body));
        QCOMPARE(GatewayRequest::downloadBook(account()), gbk(Head.arg(QStringLiteral("获取通讯录")) + body));
    }

    // The builder takes no fields at all, and the body stays on one line.
    void programVersionSendsNoAccount()
    {
        QCOMPARE(GatewayRequest::programVersion(),
                 gbk(Head.arg(QStringLiteral("获取程序版本号")) + QStringLiteral("<BODY></BODY>\r</SMS>\r")));
    }

    // Four contacts go in and two records come out: a name of blanks and a lacking mobile number
    // each drop their row. The records follow each other without any line break.
    void uploadRunsRecordsTogetherAndSkipsIncompleteRows()
    {
        Contact full;
        full.name = QStringLiteral("张三");
        full.company = QStringLiteral("青禾公司");
        full.mobile = QStringLiteral("13900139000");
        full.department = QStringLiteral("销售部");
        full.post = QStringLiteral("经理");
        full.remark = QStringLiteral("老客户");
        full.groupPath = QStringLiteral("客户\\");
        full.birthday = OleDate::fromDate(QDate(2026, 3, 1));
        // A private contact is sent with VA== in its 权限 element, the others with Rg==.
        full.isPrivate = true;
        // The change mark is what fills the 创建人 element; the creator set below must not appear
        // anywhere in the request.
        full.changeMark = 0.5;
        full.email = QStringLiteral("tom@example.cn");
        full.qq = QStringLiteral("12345");
        full.creator = QStringLiteral("not sent");
        Contact blankName;
        blankName.name = QStringLiteral(" \t");
        blankName.mobile = QStringLiteral("13900139001");
        Contact noMobile;
        noMobile.name = QStringLiteral("王五");
        Contact bare;
        // Shows the defaults: empty texts and an unset birthday leave empty elements, while the
        // change mark is still written.
        bare.name = QStringLiteral("李四");
        bare.mobile = QStringLiteral("13800138000");

        GatewayFields f = account();
        f.ReplaceBook = true;
        const QString record1 = QStringLiteral(
            "<通讯录><姓名>1cXI/Q==</姓名><公司>x+C6zLmry74=</公司><手机>MTM5MDAxMzkwMDA=</手机><座机></座机>"
            "<部门>z/rK27K/</部门><职务>vq3A7Q==</职务><备注>wM+/zbun</备注><分组>v827p1w=</分组>"
            "<生日>MjAyNi0wMy0wMQ==</生日><权限>VA==</权限><创建人>MC41</创建人><EMAIL>dG9tQGV4YW1wbGUuY24=</"
            "EMAIL>"
            "<QQ>MTIzNDU=</QQ><MSN></MSN><传真></传真><地址></地址><其它></其它></通讯录>");
        const QString record2 = QStringLiteral(
            "<通讯录><姓名>wO7LxA==</姓名><公司></公司><手机>MTM4MDAxMzgwMDA=</手机><座机></座机><部门></部门>"
            "<职务></职务><备注></备注><分组></分组><生日></生日><权限>Rg==</权限><创建人>MA==</创建人><EMAIL></"
            "EMAIL>"
            "<QQ></QQ><MSN></MSN><传真></传真><地址></地址><其它></其它></通讯录>");
        // Both upload requests end without a CR and have none between the last two tags.
        const QString tail = QStringLiteral("\r</ADDRESSBOOKS>\r</BODY></SMS>");
        const QString start =
            QStringLiteral("<BODY>\r<NUMBER>MTM4MDAxMzgwMDA=</NUMBER><PASSWORD>YWJj</PASSWORD><ADDRESSBOOKS>");
        QCOMPARE(GatewayRequest::uploadBook(f, {full, blankName, noMobile, bare}),
                 gbk(Head.arg(QStringLiteral("替换通讯录")) + start + record1 + record2 + tail));

        f.ReplaceBook = false;
        // Contacts that are all skipped still give a request, with an empty list in it. Having no
        // contacts at all gives no bytes, as the next check shows.
        QCOMPARE(GatewayRequest::uploadBook(f, {blankName, noMobile}),
                 gbk(Head.arg(QStringLiteral("递增通讯录")) + start + tail));
        QCOMPARE(GatewayRequest::uploadBook(f, {}), QByteArray());
    }

    void uploadWritesMoneyAndDateInTheSystemsFormat()
    {
        // Replaces the formats from init() to show that the request follows the system's settings
        // and not a fixed form.
        LocaleFormats::overrideShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        LocaleFormats::overrideDecimalSeparator(u',');
        Contact c;
        c.name = QStringLiteral("a");
        c.mobile = QStringLiteral("1");
        c.birthday = OleDate::fromDate(QDate(1980, 12, 31));
        // The result is 46000,1235, with the comma that was just set.
        c.changeMark = 46000.123456; // rounded to four decimals
        const QString request = Gbk::decode(GatewayRequest::uploadBook(account(), {c}));
        QCOMPARE(Base64Decode(answerField(request, QStringLiteral("生日")).toLatin1()), QByteArray("31.12.1980"));
        QCOMPARE(Base64Decode(answerField(request, QStringLiteral("创建人")).toLatin1()),
                 QByteArray("46000,1235"));
    }

    void longValuesBreakLinesInsideTheRequest()
    {
        GatewayFields f = account();
        f.MessageText = QString(40, QChar(0x4E00)); // 80 GBK bytes: one break inside the value
        const QByteArray request = GatewayRequest::sendMessages(f);
        // Skips the 9 characters of the tag, so positions count from the start of the value.
        const QByteArray content = request.mid(request.indexOf("<CONTENT>") + 9);
        // The first 57 of the 80 bytes fill 76 characters, and the other 23 follow on a second
        // line. The request breaks its own lines with a CR alone, so a CR and LF pair can only
        // come from the value.
        QCOMPARE(content.indexOf("\r\n"), 76);
        QCOMPARE(Gbk::decode(Base64Decode(content.left(content.indexOf("</CONTENT>")))), f.MessageText);
    }
};

QTEST_GUILESS_MAIN(TestGatewayRequests)
#include "test_gateway_requests.moc"
