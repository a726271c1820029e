#include "cli/cli.h"
#include "platform/gbk.h"
#include "support/cli_process.h"

#include <QTest>

namespace {
// The one line printed, without its end; empty when there was not exactly one.
QString oneLine(const QString& text)
{
    if (!text.endsWith(u'\n') || text.count(u'\n') != 1)
        return {};
    return text.chopped(1);
}
} // namespace

class TestCli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void encryptThenDecrypt_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QStringList>("keyOption");
        // clang-format off
        QTest::newRow("ASCII")                          << "Password 123"             << QStringList{};
        QTest::newRow("Chinese")                        << "青禾短信通单机版，欢迎！" << QStringList{};
        QTest::newRow("Chinese with a key")             << "张三 13812345678"         << QStringList{"--key", "密钥k"};
        QTest::newRow("text that looks like an option") << "--key"                    << QStringList{};
        // clang-format on
    }
    void encryptThenDecrypt()
    {
        QFETCH(QString, plain);
        QFETCH(QStringList, keyOption);
        const CliRun enc = runCli(QStringList{"encrypt"} + keyOption + QStringList{"--", plain});
        QCOMPARE(enc.exitCode, 0);
        const QString cipher = oneLine(enc.out);
        QVERIFY2(!cipher.isEmpty() && cipher == cipher.toUpper(), qPrintable(enc.out));
        const CliRun dec = runCli(QStringList{"decrypt", cipher} + keyOption);
        QCOMPARE(dec.exitCode, 0);
        QCOMPARE(oneLine(dec.out), plain);
        QCOMPARE(dec.err, QString());
    }

    void decryptsAKnownCipherText()
    {
        // Seed 10, "AB" under the default key (made by hand).
        QCOMPARE(oneLine(runCli({"decrypt", "103913"}).out), QStringLiteral("AB"));
        QCOMPARE(oneLine(runCli({"decrypt", "1029122D", "--key", "xy"}).out), QStringLiteral("ABC"));
    }

    void notACipherTextFailsWithOneLine()
    {
        const CliRun r = runCli({"decrypt", "ZZ12"});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        const QString message = oneLine(r.err);
        QVERIFY2(message.contains(QStringLiteral("hexadecimal")), qPrintable(r.err));
    }

    void checksAndCleaning_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        // clang-format off
        QTest::newRow("mobile with a leading zero") << QStringList{"check", "mobile", "013812345678"}        << "true";
        QTest::newRow("strict refuses the zero")    << QStringList{"check", "mobile-strict", "013812345678"} << "false";
        QTest::newRow("email")                      << QStringList{"check", "email", "Zhang@Example.cn"}     << "true";
        QTest::newRow("email with a space")         << QStringList{"check", "email", "a b@c.cn"}             << "false";
        QTest::newRow("clean file name")            << QStringList{"clean-filename", "我的/群组:a*b，c"}     << "我的群组abc";
        // clang-format on
    }
    void checksAndCleaning()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        const CliRun r = runCli(arguments);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(oneLine(r.out), output);
    }

    void badUsageExitsWithTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // clang-format off
        QTest::newRow("nothing")                     << QStringList{};
        QTest::newRow("unknown command")             << QStringList{"frobnicate"};
        QTest::newRow("check without text")          << QStringList{"check", "mobile"};
        QTest::newRow("unknown check")               << QStringList{"check", "phone", "123"};
        QTest::newRow("encrypt without text")        << QStringList{"encrypt"};
        QTest::newRow("decrypt with two texts")      << QStringList{"decrypt", "00", "11"};
        QTest::newRow("key without value")           << QStringList{"encrypt", "a", "--key"};
        QTest::newRow("unknown option")              << QStringList{"encrypt", "a", "--colour", "red"};
        QTest::newRow("clean-filename without text") << QStringList{"clean-filename"};
        // clang-format on
    }
    void badUsageExitsWithTwo()
    {
        QFETCH(QStringList, arguments);
        const CliRun r = runCli(arguments);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(!oneLine(r.err).isEmpty(), qPrintable(r.err));
    }

    // Every command with its usage, none an empty line (a usage read from
    // another file's static before it was set came out empty).
    void helpListsEveryCommand()
    {
        const CliRun r = runCli({"help"});
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.out.split(u'\n');
        for (int i = 0; i + 1 < lines.size(); ++i)
            QVERIFY2(!lines[i].trimmed().isEmpty(), qPrintable(QStringLiteral("empty line %1").arg(i)));
        for (const char* usage : {"sms history --operator", "sms send --text", "gateway version|", "--password-stdin",
                                  "network-book", "account show|set", "make-sample"})
            QVERIFY2(r.out.contains(QString::fromUtf8(usage)), usage);
    }

    void refusesEveryCommandWithoutTheGbkConverter()
    {
        QCOMPARE(Cli::run({"check", "mobile", "13812345678"}), 0);
        Gbk::useConverterNamed("NO-SUCH-CHARSET");
        const int encrypt = Cli::run({"encrypt", "张三"});
        const int check = Cli::run({"check", "mobile", "13812345678"});
        Gbk::useConverterNamed("GBK");
        QCOMPARE(encrypt, 1);
        QCOMPARE(check, 1);
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
