// qinghe-cli account: the account record of a data file, as scripts set a machine up.
#include "sms/account_record.h"
#include "sms/gateway_account.h"
#include "support/cli_process.h"
#include "support/gateway_sim.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
QStringList shownAs(const QString& account, const QString& balance, const QString& price)
{
    return {QStringLiteral("Account: ") + account, QStringLiteral("Balance: ") + balance,
            QStringLiteral("Price: ") + price};
}
} // namespace

class TestCliAccount : public QObject {
    Q_OBJECT

    CliRun account(const TestEnvironment& env, QStringList arguments, const QByteArray& input = {})
    {
        return runCli(QStringList{QStringLiteral("account")} + arguments +
                          QStringList{QStringLiteral("--datafile"), env.dataFile()},
                      input);
    }

private Q_SLOTS:
    // Each step of setting a machine up shows in "show", the password never.
    void setFetchShowClear()
    {
        TestEnvironment env;
        GatewaySim sim(env.programDir());
        QVERIFY2(sim.port() != 0, qPrintable(sim.startOutput));
        const QString number = QStringLiteral("13800138000");
        QVERIFY(sim.registerAccount(number, QStringLiteral("SECRET1")).Succeeded);

        CliRun r = account(env, {QStringLiteral("show")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.lines, shownAs({}, {}, {}));

        r = account(env, {QStringLiteral("set"), QStringLiteral("--number"), QStringLiteral(" 13800138000 "),
                          QStringLiteral("--password"), QStringLiteral("secret1")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(!QString(r.out + r.err).contains(QStringLiteral("secret1"), Qt::CaseInsensitive));
        // Kept as the dialog keeps it: in capitals, enciphered.
        QCOMPARE(AccountRecord::password(), std::optional<QString>(QStringLiteral("SECRET1")));
        r = account(env, {QStringLiteral("show")});
        QCOMPARE(r.lines, shownAs(number, QStringLiteral("0"), {}));
        QVERIFY(!r.out.contains(QStringLiteral("SECRET1")));

        sim.serveTheProgram();
        r = account(env, {QStringLiteral("fetch")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.lines, (QStringList{QStringLiteral("Balance: 100"), QStringLiteral("Price: 0.1")}));
        r = account(env, {QStringLiteral("show")});
        QCOMPARE(r.lines, shownAs(number, QStringLiteral("100"), QStringLiteral("0.1")));

        // Without --password the password is read from standard input.
        r = account(env, {QStringLiteral("set"), QStringLiteral("--number"), number}, "wrong\n");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(AccountRecord::password(), std::optional<QString>(QStringLiteral("WRONG")));
        r = account(env, {QStringLiteral("fetch")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("密码错误 获取服务器账户金额失败")), qPrintable(r.err));
        r = account(env, {QStringLiteral("fetch"), QStringLiteral("--port"), QStringLiteral("1")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("连接电信服务器异常")), qPrintable(r.err));
        QCOMPARE(account(env, {QStringLiteral("show")}).lines,
                 shownAs(number, QStringLiteral("0"), QStringLiteral("0.1")));

        r = account(env, {QStringLiteral("clear")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(account(env, {QStringLiteral("show")}).lines, shownAs({}, {}, {}));
        r = account(env, {QStringLiteral("fetch")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("请先输入手机账号和密码,方能获取充值")), qPrintable(r.err));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("no action")         << QStringList{}                                                    << 2 << QStringLiteral("usage:");
        QTest::newRow("unknown action")    << QStringList{"open"}                                              << 2 << QStringLiteral("usage:");
        QTest::newRow("number to show")    << QStringList{"show", "--number", "1"}                             << 2 << QStringLiteral("account set");
        QTest::newRow("set, no number")    << QStringList{"set", "--password", "P"}                            << 2 << QStringLiteral("--number");
        QTest::newRow("set, empty number") << QStringList{"set", "--number", " ", "--password", "P"}           << 2 << QStringLiteral("account clear");
        QTest::newRow("set, no password")  << QStringList{"set", "--number", "13800138000", "--password", " "} << 1 << QStringLiteral("必须输入账号登录密码");
        QTest::newRow("bad port")          << QStringList{"fetch", "--port", "x"}                              << 2 << QStringLiteral("--port");
        // clang-format on
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        TestEnvironment env;
        const CliRun r = account(env, arguments);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!AccountRecord::number());
    }
};

QTEST_MAIN(TestCliAccount)
#include "test_cli_account.moc"
