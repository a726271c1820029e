// The rules of the account window and its dialogs, without windows.
#include "platform/locale_formats.h"
#include "session/session_state.h"
#include "sms/account_record.h"
#include "sms/gateway_account.h"
#include "store/config_table.h"
#include "store/text_checks.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
const QString Number = QStringLiteral("13800138000");

// The four rows as stored: the enciphered ones deciphered, none missing.
AccountValues storedRows()
{
    return {AccountRecord::number().value_or(QStringLiteral("<none>")),
            AccountRecord::password().value_or(QStringLiteral("<none>")),
            AccountRecord::balanceText().value_or(QStringLiteral("<none>")),
            AccountRecord::priceText().value_or(QStringLiteral("<none>"))};
}

void compareValues(const AccountValues& actual, const AccountValues& expected)
{
    QCOMPARE(actual.number, expected.number);
    QCOMPARE(actual.password, expected.password);
    QCOMPARE(actual.balanceText, expected.balanceText);
    QCOMPARE(actual.priceText, expected.priceText);
}
} // namespace

class TestGatewayAccount : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { LocaleFormats::overrideDecimalSeparator(u'.'); }

    // Old balance, price and password without an account number are not
    // shown as if they belonged to an account.
    void loadWithoutNumberStartsAfresh()
    {
        TestEnvironment env;
        AccountRecord::setBalanceText(QStringLiteral("12.5"));
        AccountRecord::setPriceText(QStringLiteral("0.1"));
        AccountRecord::setPassword(QStringLiteral("OLD"));
        compareValues(loadAccountRecord(), {});
        compareValues(storedRows(), {});
    }

    void loadKeepsTheRecordAndAddsMissingRows()
    {
        TestEnvironment env;
        AccountRecord::setNumber(Number);
        AccountRecord::setPassword(QStringLiteral("ABC"));
        AccountRecord::setBalanceText(QStringLiteral("3.5"));
        QVERIFY(!ConfigTable::value(QStringLiteral("dxjf")));
        compareValues(loadAccountRecord(), {Number, QStringLiteral("ABC"), QStringLiteral("3.5"), QString()});
        compareValues(storedRows(), {Number, QStringLiteral("ABC"), QStringLiteral("3.5"), QString()});
        compareValues(peekAccountRecord(), {Number, QStringLiteral("ABC"), QStringLiteral("3.5"), QString()});
    }

    void peekWritesNothing()
    {
        TestEnvironment env;
        AccountRecord::setBalanceText(QStringLiteral("12.5"));
        compareValues(peekAccountRecord(), {});
        QCOMPARE(AccountRecord::balanceText(), std::optional<QString>(QStringLiteral("12.5")));
        QVERIFY(!AccountRecord::number());
    }

    void copyIntoSession_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("units"); // what the session holds afterwards; it held 7
        // clang-format off
        QTest::newRow("decimal")       << QStringLiteral("0.5")  << qint64(5000);
        QTest::newRow("zero")          << QStringLiteral("0")    << qint64(0);
        QTest::newRow("unknown")       << QStringLiteral("-1")   << qint64(-10000);
        QTest::newRow("blanks around") << QStringLiteral(" 12 ") << qint64(120000);
        QTest::newRow("empty")         << QString()              << qint64(70000);
        QTest::newRow("no number")     << QStringLiteral("abc")  << qint64(70000);
        QTest::newRow("comma")         << QStringLiteral("1,5")  << qint64(70000);
        // clang-format on
    }
    void copyIntoSession()
    {
        QFETCH(QString, text);
        QFETCH(qint64, units);
        resetSession();
        currentSession().SmsBalance = Money::fromWhole(7);
        currentSession().SmsPrice = Money::fromWhole(7);
        copyAccountIntoSession({QStringLiteral(" 138 "), QStringLiteral("pw "), text, text});
        QCOMPARE(currentSession().GatewayAccount, QStringLiteral(" 138 "));
        QCOMPARE(currentSession().GatewayPassword, QStringLiteral("pw "));
        QCOMPARE(currentSession().SmsBalance.units(), units);
        QCOMPARE(currentSession().SmsPrice.units(), units);
    }

    // The live label is stricter than the registration's check: a leading 0
    // is wrong while typing but passes when registering.
    void liveCheckAgainstRegistrationCheck_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("liveCorrect");
        QTest::addColumn<bool>("registrationAccepts");
        // clang-format off
        QTest::newRow("mobile")        << QStringLiteral("13800138000")   << true  << true;
        QTest::newRow("blanks around") << QStringLiteral(" 13800138000 ") << true  << true;
        QTest::newRow("leading zero")  << QStringLiteral("013800138000")  << false << true;
        QTest::newRow("ten digits")    << QStringLiteral("1380013800")    << false << false;
        QTest::newRow("twelve digits") << QStringLiteral("138001380001")  << false << false;
        QTest::newRow("not 1 first")   << QStringLiteral("23800138000")   << false << false;
        QTest::newRow("letter")        << QStringLiteral("1380013800A")   << false << false;
        QTest::newRow("empty")         << QString()                       << false << false;
        // clang-format on
    }
    void liveCheckAgainstRegistrationCheck()
    {
        QFETCH(QString, number);
        QFETCH(bool, liveCorrect);
        QFETCH(bool, registrationAccepts);
        QCOMPARE(mobileCheckText(number),
                 liveCorrect ? QStringLiteral("手机号输入检测：正确") : QStringLiteral("手机号输入检测：错误"));
        const RegistrationEntry entry = trimmedRegistration({number,
                                                             QStringLiteral("P"),
                                                             QStringLiteral("P"),
                                                             QStringLiteral("张三"),
                                                             QStringLiteral("青禾"),
                                                             {}});
        QCOMPARE(registrationProblem(entry).isEmpty(), registrationAccepts);
    }

    void registrationChecksInOrder_data()
    {
        QTest::addColumn<QStringList>("boxes"); // mobile, password, again, name, company
        QTest::addColumn<QString>("problem");
        const QString name =
            QStringLiteral("请输入真实姓名，当你忘记了短信账号密码使用密码找回服务时必须能报出姓名");
        const QString company =
            QStringLiteral("请输入真实公司，当你忘记了短信账号密码使用密码找回服务时必须能报出公司");
        // clang-format off
        QTest::newRow("all wrong")        << QStringList{"12", "", "X", "", ""}                << QStringLiteral("请输入真实手机号");
        QTest::newRow("no password")      << QStringList{Number, "", "X", "", ""}              << QStringLiteral("必须输入密码");
        QTest::newRow("blank password")   << QStringList{Number, "  ", "", "张三", "青禾"}     << QStringLiteral("必须输入密码");
        QTest::newRow("passwords differ") << QStringList{Number, "A", "B", "", ""}             << QStringLiteral("两次输入的密码必须相同，请重新设定密码");
        QTest::newRow("no name")          << QStringList{Number, "A", "A", " ", ""}            << name;
        QTest::newRow("no company")       << QStringList{Number, "A", "A", "张三", " "}        << company;
        QTest::newRow("all there")        << QStringList{Number, " A", "A ", " 张三", "青禾 "} << QString();
        // clang-format on
    }
    void registrationChecksInOrder()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QString, problem);
        const RegistrationEntry entry =
            trimmedRegistration({boxes[0], boxes[1], boxes[2], boxes[3], boxes[4], QStringLiteral(" 139 ")});
        QCOMPARE(registrationProblem(entry), problem);
        QCOMPARE(entry.referrer, QStringLiteral(" 139 ")); // the referrer goes to the gateway as typed
    }

    void selfReferral_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("referrer");
        QTest::addColumn<bool>("self");
        // clang-format off
        QTest::newRow("same")         << Number                         << Number                         << true;
        QTest::newRow("same, blanks") << QStringLiteral(" 13800138000") << QStringLiteral("13800138000 ") << true;
        QTest::newRow("another")      << Number                         << QStringLiteral("13900139000")  << false;
        QTest::newRow("no referrer")  << Number                         << QString()                      << false;
        // clang-format on
    }
    void selfReferral()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, referrer);
        QFETCH(bool, self);
        QCOMPARE(isSelfReferral({mobile, {}, {}, {}, {}, referrer}), self);
    }

    void passwordChangeChecksInOrder_data()
    {
        QTest::addColumn<QStringList>("boxes"); // old, new, again
        QTest::addColumn<QString>("problem");
        // clang-format off
        QTest::newRow("nothing")        << QStringList{"", "", "X"}   << QStringLiteral("请正确输入原密码");
        QTest::newRow("no new")         << QStringList{"A", "", "X"}  << QStringLiteral("系统不允许设定空密码");
        QTest::newRow("differ")         << QStringList{"A", "B", "C"} << QStringLiteral("密码验证与输入密码不一致，请检查输入");
        QTest::newRow("all there")      << QStringList{"A", "B", "B"} << QString();
        QTest::newRow("same as before") << QStringList{"A", "A", "A"} << QString();
        // clang-format on
    }
    void passwordChangeChecksInOrder()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QString, problem);
        QCOMPARE(gatewayPasswordChangeProblem(boxes[0], boxes[1], boxes[2]), problem);
    }

    void localRecordChecks_data()
    {
        QTest::addColumn<QStringList>("boxes"); // number, password, again
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("problem");
        const int ask = int(LocalRecordVerdict::AskToForget);
        const int problem = int(LocalRecordVerdict::Problem);
        const int accept = int(LocalRecordVerdict::Accept);
        // clang-format off
        QTest::newRow("no number")   << QStringList{"", "", "X"}      << ask     << QString();
        QTest::newRow("no password") << QStringList{Number, "", "X"}  << problem << QStringLiteral("必须输入账号登录密码");
        QTest::newRow("differ")      << QStringList{Number, "A", "B"} << problem << QStringLiteral("登录密码和验证密码不一致,请检查输入");
        QTest::newRow("not checked") << QStringList{"12", "A", "A"}   << accept  << QString();
        // clang-format on
    }
    void localRecordChecks()
    {
        QFETCH(QStringList, boxes);
        QFETCH(int, verdict);
        QFETCH(QString, problem);
        QString told;
        QCOMPARE(int(checkLocalRecord(boxes[0], boxes[1], boxes[2], &told)), verdict);
        QCOMPARE(told, problem);
    }

    // After a change of the local record the balance reads 0 until fetched;
    // the number and password are kept enciphered, the price in plain text.
    void localChangeRecordsZeroBalance()
    {
        TestEnvironment env;
        AccountValues values{QStringLiteral("13900139000"), QStringLiteral("OLD"), QStringLiteral("55"),
                             QStringLiteral("0.1")};
        recordLocalAccount(values, QStringLiteral(" 13800138000 "), QStringLiteral(" NEW "));
        const AccountValues expected{Number, QStringLiteral("NEW"), QStringLiteral("0"), QStringLiteral("0.1")};
        compareValues(values, expected);
        compareValues(storedRows(), expected);
        for (const char* enciphered : {"count", "ekey", "cash"})
            QVERIFY(ConfigTable::value(QString::fromLatin1(enciphered)) !=
                    ConfigTable::decipheredValue(QString::fromLatin1(enciphered)));
        QCOMPARE(ConfigTable::value(QStringLiteral("dxjf")), std::optional<QString>(QStringLiteral("0.1")));

        recordLocalAccount(values, QStringLiteral("  "), QStringLiteral("NEW"));
        compareValues(values, {});
        compareValues(storedRows(), {});
    }

    void registrationAndDeletionRecords()
    {
        TestEnvironment env;
        AccountValues values{QString(), QString(), QStringLiteral("9"), QStringLiteral("0.1")};
        recordRegisteredAccount(values, Number, QStringLiteral("PW"));
        // The price stays: it belongs to the gateway, not to the account.
        compareValues(values, {Number, QStringLiteral("PW"), QString(), QStringLiteral("0.1")});
        compareValues(storedRows(), {Number, QStringLiteral("PW"), QString(), QStringLiteral("<none>")});
        recordGatewayPassword(values, QStringLiteral("NEWPW"));
        QCOMPARE(AccountRecord::password(), std::optional<QString>(QStringLiteral("NEWPW")));
        clearAccountRecord(values);
        compareValues(values, {});
        compareValues(storedRows(), {});
    }

    // A fetch without an account number asks nothing; the answer's figures
    // are recorded in their shortest form, an unreadable balance as -1.
    void fetchRecordsTheAnswer()
    {
        TestEnvironment env;
        struct AnsweringGateway final : Gateway {
            GatewayFields run(Operation operation, const GatewayFields& inputs, const QString& waiting) override
            {
                ++asked;
                sent = inputs;
                asking = operation;
                waitingText = waiting;
                return answer;
            }
            int asked = 0;
            GatewayFields answer;
            GatewayFields sent;
            Operation asking = Register;
            QString waitingText;
        } gateway;
        AccountValues values{QStringLiteral("  "), QStringLiteral("PW"), QString(), QString()};
        FetchResult result = fetchBalance(values, gateway);
        QVERIFY(!result.started);
        QCOMPARE(result.message, QStringLiteral("请先输入手机账号和密码,方能获取充值"));
        QCOMPARE(gateway.asked, 0);

        values = {QStringLiteral(" 13800138000 "), QStringLiteral(" PW "), QString(), QString()};
        gateway.answer.Succeeded = true;
        gateway.answer.Balance = Money::unknown();
        gateway.answer.Price = Money::fromUnits(1200);
        result = fetchBalance(values, gateway);
        QCOMPARE(gateway.asking, Gateway::GetAccountInfo);
        QCOMPARE(gateway.waitingText, QStringLiteral("正在发送数据"));
        QCOMPARE(gateway.sent.AccountNumber, Number);
        QCOMPARE(gateway.sent.AccountPassword, QStringLiteral("PW"));
        QVERIFY(result.started && result.succeeded);
        QCOMPARE(values.balanceText, QStringLiteral("-1"));
        QCOMPARE(values.priceText, QStringLiteral("0.12"));
        QCOMPARE(result.message, QStringLiteral("获取服务器账户金额成功\r账户余额:-1\r短信计费标准:0.12"));
        QCOMPARE(AccountRecord::balanceText(), std::optional<QString>(QStringLiteral("-1")));
        QCOMPARE(AccountRecord::priceText(), std::optional<QString>(QStringLiteral("0.12")));

        gateway.answer = GatewayFields{};
        gateway.answer.ErrorText = QStringLiteral("密码错误");
        result = fetchBalance(values, gateway);
        QVERIFY(result.started && !result.succeeded);
        QCOMPARE(result.message, QStringLiteral("密码错误\r获取服务器账户金额失败"));
        QCOMPARE(values.balanceText, QStringLiteral("-1")); // nothing changes on a failure
    }
};

QTEST_MAIN(TestGatewayAccount)
#include "test_gateway_account.moc"
