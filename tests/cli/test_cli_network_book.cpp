// qinghe-cli network-book against the local gateway: the account recorded in
// the data file, the transfer, the import, the figures printed, and refusals.
#include "sms/account_record.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/group_table.h"
#include "support/cli_process.h"
#include "support/gateway_sim.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
const QString Account = QStringLiteral("13800138000");
// The password has Chinese characters in it, so the login also depends on both sides encoding it
// alike.
const QString Password = QStringLiteral("秘密1");

// A book of two contacts in a group, the account recorded; the data file
// closed for the command line.
struct CliBook : TestEnvironment {
    // Without an account the book is otherwise the same, so a refusal can only come from the
    // missing record. The account is written to the data file and therefore has to be recorded
    // before the file is closed.
    explicit CliBook(bool withAccount = true)
    {
        if (withAccount) {
            AccountRecord::setNumber(Account);
            AccountRecord::setPassword(Password);
        }
        GroupTable::insert(QStringLiteral("客户"), QStringLiteral("001"), QString());
        for (const char* mobile : {"13900000001", "13900000002"}) {
            Contact c;
            // The last digit of the number tells the two apart: 13900000001 becomes 联系人1 and
            // 13900000002 becomes 联系人2.
            c.name = QStringLiteral("联系人") + QString::fromLatin1(mobile).right(1);
            c.mobile = QString::fromLatin1(mobile);
            c.groupPath = QStringLiteral("客户\\");
            ContactTable::insert(c);
        }
        Database::close();
    }
    // Every operation here carries the operator and the data file. The extra arguments come last,
    // which is where a test puts --replace or the address of the gateway.
    QStringList command(const QString& operation, const QStringList& extra = {}) const
    {
        return QStringList{QStringLiteral("network-book"), operation,
                           QStringLiteral("--operator"),   QStringLiteral("管理员"),
                           QStringLiteral("--datafile"),   dataFile()} +
               extra;
    }
};
} // namespace

// The tests run the real command against a simulated gateway and then open the data file to
// compare it with what was printed. A transfer costs 1 under the terms used here and the account
// starts with 10, so the first one leaves 9 and the second 8.
class TestCliNetworkBook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void uploadThenDownload()
    {
        CliBook env;
        GatewaySim sim(env.programDir(), GatewaySim::BookTerms);
        // The simulator becomes the gateway the program uses by itself, so the commands below need
        // no --host and --port.
        QVERIFY(sim.useAsProgramsGateway());
        QVERIFY(sim.registerAccount(Account, Password).Succeeded);

        const CliRun upload = runCli(env.command(QStringLiteral("upload"), {QStringLiteral("--replace")}));
        QCOMPARE(upload.exitCode, 0);
        QCOMPARE(upload.lines, (QStringList{QStringLiteral("Succeeded: true"), QStringLiteral("Balance: 9"),
                                            QStringLiteral("Fee: 1")}));

        // The book is emptied on this side, so whatever is found after the download has come from
        // the gateway. The file is closed again before the next command.
        QVERIFY(Database::open(env.dataFile()));
        for (const Contact& c : ContactTable::all())
            ContactTable::remove(c.id);
        GroupTable::remove(GroupTable::all().front().id);
        Database::close();
        const CliRun download = runCli(env.command(QStringLiteral("download")));
        QCOMPARE(download.exitCode, 0);
        // The group was deleted along with the contacts, so it is created anew, and both contacts
        // are added rather than skipped.
        QCOMPARE(
            download.lines,
            (QStringList{QStringLiteral("Succeeded: true"), QStringLiteral("Balance: 8"), QStringLiteral("Fee: 1"),
                         QStringLiteral("Added: 2"), QStringLiteral("Updated: 0"), QStringLiteral("Skipped: 0"),
                         QStringLiteral("GroupsCreated: 1"), QStringLiteral("GroupsWithoutParent: 0")}));
        QVERIFY(Database::open(env.dataFile()));
        QCOMPARE(ContactTable::count(), 2);
        // The uploaded contacts had no creator set; the operator of the download is entered as the
        // one who created them.
        QCOMPARE(ContactTable::all().front().creator, QStringLiteral("管理员"));
        QCOMPARE(GroupTable::all().front().text, QStringLiteral("客户"));
        // The figures must be in the data file too, not just on the screen.
        QCOMPARE(AccountRecord::balanceText(), QStringLiteral("8"));
        QCOMPARE(AccountRecord::transferFeeText(), QStringLiteral("1"));
    }

    void refusalWithoutARecordedAccount()
    {
        CliBook env(false);
        // No gateway is started: the missing account is found before one is needed. Neither a
        // balance nor a fee is printed, since nothing was charged.
        const CliRun r = runCli(env.command(QStringLiteral("download")));
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.lines, (QStringList{QStringLiteral("Succeeded: false"),
                                       QStringLiteral("ErrorText: 未申请短信账号，无法将通讯录上传到网络")}));
    }

    // --host and --port name the gateway as for the other commands; with no
    // gateway there the reason is told, not a balance nobody gave.
    void gatewayOfHostAndPort()
    {
        CliBook env;
        GatewaySim sim(env.programDir(), GatewaySim::BookTerms);
        QVERIFY(sim.port() != 0);
        QVERIFY(sim.registerAccount(Account, Password).Succeeded);
        // Both runs use the same list, so the second one asks at the very port where the gateway
        // used to answer.
        const QStringList at = {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                                QString::number(sim.port())};
        const CliRun upload = runCli(env.command(QStringLiteral("upload"), at));
        QCOMPARE(upload.exitCode, 0);
        QCOMPARE(upload.lines, (QStringList{QStringLiteral("Succeeded: true"), QStringLiteral("Balance: 9"),
                                            QStringLiteral("Fee: 1")}));

        // The kill only requests the end of the process. Without the wait the gateway might still
        // answer the download and the test would fail by chance.
        sim.process().kill();
        QVERIFY(sim.process().waitForFinished(10000));
        const CliRun nobody = runCli(env.command(QStringLiteral("download"), at));
        QCOMPARE(nobody.exitCode, 1);
        // Exactly two lines: the balance of 9 from the upload is not repeated as if the gateway
        // had just told it.
        QCOMPARE(nobody.lines, (QStringList{QStringLiteral("Succeeded: false"),
                                            QStringLiteral("ErrorText: 连接电信服务器异常")}));
    }

    // The gateway charged, the data file refused the records: the fee and the
    // balance are printed and recorded, and the reason says the money is gone.
    void chargedButNotImported()
    {
        CliBook env;
        GatewaySim sim(env.programDir(), GatewaySim::BookTerms);
        QVERIFY(sim.useAsProgramsGateway());
        QVERIFY(sim.registerAccount(Account, Password).Succeeded);
        // The upload gives the gateway a book to return and takes the balance from 10 to 9.
        QCOMPARE(runCli(env.command(QStringLiteral("upload"))).exitCode, 0);
        QVERIFY(Database::open(env.dataFile()));
        // The trigger is part of the data file, so it also holds for the command's own connection.
        // It must be created after CliBook has inserted its contacts, as no insert into this table
        // succeeds from here on.
        runQuery(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON KSMS_lxr BEGIN SELECT RAISE(ABORT, "
                                "'refused'); END"));
        // With the contacts still there the import would have nothing to insert and the trigger
        // would never fire. Deleting is not affected by it.
        for (const Contact& c : ContactTable::all())
            ContactTable::remove(c.id);
        Database::close();

        const CliRun r = runCli(env.command(QStringLiteral("download")));
        QCOMPARE(r.exitCode, 1);
        // None of the import figures appear, neither Added nor GroupsCreated, because the import
        // did not go through.
        QCOMPARE(r.lines.size(), 4);
        QCOMPARE(r.lines.mid(0, 3), (QStringList{QStringLiteral("Succeeded: false"), QStringLiteral("Balance: 8"),
                                                 QStringLiteral("Fee: 1")}));
        // Only the fixed beginning is compared; the reason after it depends on the error of the
        // database.
        QVERIFY2(r.lines.last().startsWith(QStringLiteral("ErrorText: 已扣费，但通讯录未能导入 原因: ")),
                 qPrintable(r.lines.last()));
        QVERIFY(Database::open(env.dataFile()));
        QCOMPARE(ContactTable::count(), 0);
        // The charge stands although the import failed, so the record must show 8 and not the 9
        // from before.
        QCOMPARE(AccountRecord::balanceText(), QStringLiteral("8"));
        QCOMPARE(AccountRecord::transferFeeText(), QStringLiteral("1"));
    }

    void badUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // clang-format off
        QTest::newRow("no operation")          << QStringList{"network-book", "--operator", "x"};
        QTest::newRow("no operator")           << QStringList{"network-book", "upload"};
        QTest::newRow("unknown operation")     << QStringList{"network-book", "send", "--operator", "x"};
        // Replacing concerns the book on the gateway, so the option belongs to an upload alone.
        QTest::newRow("replace on a download") << QStringList{"network-book", "download", "--replace", "--operator", "x"};
        QTest::newRow("no port number")        << QStringList{"network-book", "upload", "--operator", "x", "--port", "x"};
        // clang-format on
    }
    // The arguments are run as they stand, with no data file and no gateway prepared, so the
    // command has to turn them down from the command line alone.
    void badUsage()
    {
        QFETCH(QStringList, arguments);
        const CliRun r = runCli(arguments);
        QCOMPARE(r.exitCode, 2);
        // Standard output stays empty, so a script reading the result lines does not take a usage
        // message for one.
        QVERIFY(r.lines.isEmpty());
        QVERIFY(!r.err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliNetworkBook)
#include "test_cli_network_book.moc"
