// Round trips of every operation against the local gateway program.
#include "platform/gbk.h"
#include "platform/locale_formats.h"
#include "sms/gateway_client.h"
#include "sms/gateway_protocol.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "support/cli_process.h"
#include "support/gateway_sim.h"
#include "support/test_environment.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Registered anew by the tests that need it, and looked up again in the outbox table.
const QString Account = QStringLiteral("13800138000");
// Holds Chinese characters, so the password too has to survive GBK and Base64 on the way to the
// gateway.
const QString Password = QStringLiteral("秘密1");

// Gives a new client for each operation, so nothing left in the fields by an earlier answer can
// pass for a result of the next one.
GatewayClient client(quint16 port, const QString& password = Password)
{
    GatewayClient c({QStringLiteral("127.0.0.1"), port});
    c.fields.AccountNumber = Account;
    c.fields.AccountPassword = password;
    return c;
}

// Day 45000 of the OLE calendar is 15 March 2023, the date expected after the download. The mark
// of 1.25 has a fraction, so a lost decimal would be seen.
Contact contact(const QString& name, const QString& mobile, const QString& group)
{
    Contact c;
    c.name = name;
    c.mobile = mobile;
    c.groupPath = group;
    c.company = QStringLiteral("青禾公司");
    c.birthday = 45000;
    c.changeMark = 1.25;
    return c;
}
} // namespace

// Each test starts its own gateway process on its own directory, so balances begin afresh. Within
// a test the order of the steps counts, because the gateway keeps the account, its balance and the
// stored book between the short connections.
class TestGatewaySim : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Amounts are written with the system's separator, and the expected texts such as 1.25 need a
    // point on any machine. The date format stays that of the system.
    void init() { LocaleFormats::overrideDecimalSeparator(u'.'); }
    void cleanup() { LocaleFormats::overrideDecimalSeparator({}); }

    // One account goes through the operations, and the balance tells whether each fee was taken
    // once: 10 at the start, 9.8 after the send, 8.8 after the upload and 7.8 after the download.
    // A step added in between shifts the numbers after it.
    void everyOperationRoundTrips()
    {
        TestEnvironment env;
        GatewaySim sim(env.programDir(), GatewaySim::BookTerms);
        const quint16 port = sim.port();
        // Port 0 means that the gateway did not start; its start output then goes into the failure
        // message.
        QVERIFY2(port != 0, qPrintable(sim.startOutput));

        // Built without an account, since asking for the version needs none.
        GatewayClient version({QStringLiteral("127.0.0.1"), port});
        version.GetProgramVersion();
        QVERIFY(version.fields.Succeeded);
        QCOMPARE(version.fields.VersionText, QStringLiteral("2.5.0"));

        GatewayClient reg = client(port);
        reg.fields.HolderName = QStringLiteral("张三");
        reg.fields.HolderUnit = QStringLiteral("青禾公司");
        reg.fields.HolderRemark = QStringLiteral("13900139000");
        reg.Register();
        QVERIFY2(reg.fields.Succeeded, qPrintable(reg.fields.ErrorText));
        GatewayClient again = client(port);
        again.Register();
        QVERIFY(!again.fields.Succeeded);
        QVERIFY(!again.fields.ErrorText.isEmpty()); // one account per mobile number

        GatewayClient info = client(port);
        info.GetAccountInfo();
        QVERIFY2(info.fields.Succeeded, qPrintable(info.fields.ErrorText));
        QCOMPARE(info.fields.HolderName, QStringLiteral("张三"));
        QCOMPARE(info.fields.HolderUnit, QStringLiteral("青禾公司"));
        QCOMPARE(info.fields.HolderRemark, QStringLiteral("13900139000"));
        // A new account starts with 10 and pays 0.1 for a message; 1000 units are 0.1.
        QCOMPARE(info.fields.Balance, Money::fromWhole(10));
        QCOMPARE(info.fields.Price, Money::fromUnits(1000));

        GatewayClient wrong = client(port, QStringLiteral("x"));
        wrong.GetAccountInfo();
        QVERIFY(!wrong.fields.Succeeded);
        // The error text is the gateway's own reason, passed on unchanged.
        QCOMPARE(wrong.fields.ErrorText, QStringLiteral("密码错误"));

        // Signs on with the old password. After this step the gateway knows the new one, so later
        // clients are given it explicitly.
        GatewayClient change = client(port);
        change.fields.NewPassword = QStringLiteral("新密码");
        change.fields.HolderName = QStringLiteral("李四");
        change.ChangeAccountInfo();
        QVERIFY2(change.fields.Succeeded, qPrintable(change.fields.ErrorText));
        // The change itself costs nothing.
        QCOMPARE(change.fields.Balance, Money::fromWhole(10));
        const QString password = QStringLiteral("新密码");

        GatewayClient send = client(port, password);
        send.fields.MessageText = QStringLiteral("明天上午十点开会");
        // The second recipient has no name, which must not keep the message from being sent.
        send.fields.ReceiverList = receiverElement(QStringLiteral("13900139000"), QStringLiteral("王五")) +
                                   receiverElement(QStringLiteral("13900139001"), QString());
        send.SendMessages();
        QVERIFY2(send.fields.Succeeded, qPrintable(send.fields.ErrorText));
        // Two recipients at 0.1 are a deduction of 0.2, leaving 9.8.
        QCOMPARE(send.fields.Value, Money::fromUnits(-2000));
        QCOMPARE(send.fields.Balance, Money::fromUnits(98000));

        GatewayClient broke = client(port, password);
        broke.fields.MessageText = QStringLiteral("x");
        // The numbers run from 13900130000 to 13900130099. The leading zeros keep each at 11
        // digits.
        for (int i = 0; i < 100; ++i) // 100 x 0.1 > 9.8
            broke.fields.ReceiverList +=
                receiverElement(QStringLiteral("1390013%1").arg(i, 4, 10, QLatin1Char('0')), {});
        broke.SendMessages();
        QVERIFY(!broke.fields.Succeeded);
        QVERIFY(broke.fields.ErrorText.contains(QStringLiteral("余额不足")));
        // A refusal leaves the balance unknown; a zero here would read as an empty account.
        QCOMPARE(broke.fields.Balance, Money::unknown());

        ContactTable::insert(
            contact(QStringLiteral("赵六"), QStringLiteral("13700137000"), QStringLiteral("客户\\")));
        ContactTable::insert(contact(QString(), QStringLiteral("13700137001"), {})); // skipped
        // The group name takes 140 bytes in GBK, more than the 57 of one Base64 line, so its
        // encoded form breaks across lines and must still come back whole.
        ContactTable::insert(contact(QStringLiteral("钱七"), QStringLiteral("13700137002"), QString(70, u'组')));
        GatewayClient upload = client(port, password);
        upload.fields.ReplaceBook = true;
        upload.UploadBook();
        QVERIFY2(upload.fields.Succeeded, qPrintable(upload.fields.ErrorText));
        // The upload costs 1 for the whole book: 9.8 becomes 8.8.
        QCOMPARE(upload.fields.Price, Money::fromWhole(1));
        QCOMPARE(upload.fields.Balance, Money::fromUnits(88000));

        GatewayClient download = client(port, password);
        download.DownloadBook();
        QVERIFY2(download.fields.Succeeded, qPrintable(download.fields.ErrorText));
        // VALUE goes out as the deduction, -1: the client keeps it turned around
        // and its price is the negated fee.
        QVERIFY(download.fields.AnswerText.contains(QStringLiteral("<VALUE>-1</VALUE>")));
        QCOMPARE(download.fields.Value, Money::fromWhole(1));
        QCOMPARE(download.fields.Price, Money::fromWhole(-1));
        QCOMPARE(download.fields.Balance, Money::fromUnits(78000));
        // The downloaded contacts are in sms_chose. Sorting by auto gives the order in which they
        // were stored.
        QSqlQuery rows =
            runQuery(QStringLiteral("SELECT lxr, tel, fz, company, sjb, birthday FROM sms_chose ORDER BY auto"));
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toString(), QStringLiteral("赵六"));
        QCOMPARE(rows.value(2).toString(), QStringLiteral("客户\\"));
        QCOMPARE(rows.value(3).toString(), QStringLiteral("青禾公司"));
        // The change mark made the round trip in the request's 创建人 element.
        QCOMPARE(rows.value(4).toString(), QStringLiteral("1.25"));
        // Formatted at run time, because this test does not fix the short date format.
        QCOMPARE(rows.value(5).toString(), LocaleFormats::formatShortDate(QDate(2023, 3, 15)));
        QVERIFY(rows.next());
        QCOMPARE(rows.value(1).toString(), QStringLiteral("13700137002"));
        QCOMPARE(rows.value(2).toString(), QString(70, u'组'));
        // Two rows from three contacts: the one without a name was never uploaded.
        QVERIFY(!rows.next());

        // The incremental upload adds to the stored book.
        GatewayClient add = client(port, password);
        add.UploadBook();
        QVERIFY(add.fields.Succeeded);
        GatewayClient download2 = client(port, password);
        download2.DownloadBook();
        // The book now holds the same two contacts twice, so equal entries are not merged. The
        // table had two rows from the first download; 4 and not 6 shows that a download replaces
        // them.
        QCOMPARE(queryValue(QStringLiteral("SELECT COUNT(*) FROM sms_chose")).toInt(), 4);

        // What "left" is in the outbox table and the readable log.
        sim.process().terminate();
        // The program has to be finished before its database and log are read. Exit code 0 shows
        // that it ended by itself in good order on the request to terminate.
        QVERIFY(sim.process().waitForFinished(10000));
        QCOMPARE(sim.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.process().exitCode(), 0);
        {
            // The block ends the lives of the connection object and the query before
            // removeDatabase(), which expects the connection to be out of use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outbox"));
            db.setDatabaseName(sim.dbFile());
            QVERIFY(db.open());
            QSqlQuery q(QStringLiteral("SELECT account, number, name, text FROM outbox ORDER BY id"), db);
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), Account);
            QCOMPARE(q.value(1).toString(), QStringLiteral("13900139000"));
            QCOMPARE(q.value(2).toString(), QStringLiteral("王五"));
            QCOMPARE(q.value(3).toString(), QStringLiteral("明天上午十点开会"));
            QVERIFY(q.next());
            QCOMPARE(q.value(1).toString(), QStringLiteral("13900139001"));
            // Just the two messages of the paid send are there; the hundred refused ones left no
            // row.
            QVERIFY(!q.next());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outbox"));
        QFile log(sim.dbFile() + QStringLiteral(".outbox.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // The log has one line for each message, so it must agree with the table.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].contains(QStringLiteral("13900139000")) && lines[0].contains(QStringLiteral("王五")) &&
                lines[0].contains(QStringLiteral("明天上午十点开会")));
    }

    void malformedRequestsGetAReasonNotACrash()
    {
        QTemporaryDir dir;
        GatewaySim sim(dir.path(), GatewaySim::BookTerms);
        const quint16 port = sim.port();
        QVERIFY(port != 0);
        const GatewayEndpoint endpoint{QStringLiteral("127.0.0.1"), port};
        // In turn: no bytes at all, no markup, an account number that is not Base64, an operation
        // that does not exist, and a request without a body.
        const QByteArray bad[] = {
            {},
            "garbage",
            Gbk::encode(QStringLiteral(
                "<?xml?><SMS><OPERATION>发短信</OPERATION><BODY><NUMBER>%%%</NUMBER></BODY></SMS>")),
            Gbk::encode(QStringLiteral("<?xml?><SMS><OPERATION>偷钱</OPERATION><BODY></BODY></SMS>")),
            Gbk::encode(QStringLiteral("<?xml?><SMS><OPERATION>获取账户信息</OPERATION></SMS>"))};
        for (const QByteArray& request : bad) {
            // Goes through Exchange directly, because the client builds only well-formed requests.
            const ExchangeResult result = Exchange(endpoint, request);
            // A bad request still gets a full answer in a proper frame, not a dropped connection.
            // The answer must avoid the word for success and give a reason.
            QVERIFY(result.complete());
            const QString answer = Gbk::decode(result.answer);
            QVERIFY2(!answerField(answer, QStringLiteral("RESULT")).contains(QStringLiteral("成功")),
                     qPrintable(answer));
            QVERIFY(!answerField(answer, QStringLiteral("DESCRIPTION")).isEmpty());
        }
        // An empty contact table makes an empty upload, which the gateway refuses.
        TestEnvironment env;
        // The new environment holds no contacts, so the request is empty and goes out as length 0,
        // like the first entry above.
        GatewayClient upload({QStringLiteral("127.0.0.1"), port});
        upload.UploadBook();
        QVERIFY(!upload.fields.Succeeded);
        QVERIFY(!upload.fields.ErrorText.isEmpty());
        // The same process has lived through all these requests.
        QCOMPARE(sim.process().state(), QProcess::Running);
    }

    void commandLineDrivesTheGateway()
    {
        QTemporaryDir dir;
        GatewaySim sim(dir.path(), GatewaySim::BookTerms);
        const quint16 port = sim.port();
        QVERIFY(port != 0);
        // Puts the command group first and the connection and account options last, so the calls
        // below show just what differs. What comes back is the standard output alone.
        auto cli = [port](QStringList arguments) {
            arguments = QStringList{QStringLiteral("gateway")} + arguments +
                        QStringList{QStringLiteral("--host"),     QStringLiteral("127.0.0.1"),
                                    QStringLiteral("--port"),     QString::number(port),
                                    QStringLiteral("--account"),  Account,
                                    QStringLiteral("--password"), Password};
            return runCli(arguments).out;
        };
        QVERIFY(cli({QStringLiteral("register"), QStringLiteral("--name"), QStringLiteral("张三")})
                    .startsWith(QStringLiteral("Succeeded: true\nErrorText: \n")));
        // A recipient is a number with an optional name after a colon. Two of them cost 0.2 of the
        // initial 10.
        QCOMPARE(
            cli({QStringLiteral("send"), QStringLiteral("--text"), QStringLiteral("你好"), QStringLiteral("--to"),
                 QStringLiteral("13900139000:王五"), QStringLiteral("--to"), QStringLiteral("13900139001")}),
            QStringLiteral("Succeeded: true\nErrorText: \nValue: -0.2\nBalance: 9.8\nPrice: 0.1\n"));
        TestEnvironment env;
        ContactTable::insert(contact(QStringLiteral("赵六"), QStringLiteral("13700137000"), {}));
        // The command reads the contacts from the data file it is given, so it sees the one
        // inserted just before. The fee of 1 leaves 8.8.
        QCOMPARE(cli({QStringLiteral("upload"), QStringLiteral("--replace"), QStringLiteral("--datafile"),
                      env.dataFile()}),
                 QStringLiteral("Succeeded: true\nErrorText: \nValue: -1\nBalance: 8.8\nPrice: 1\n"));
        // The client's outputs as they stand: a download's VALUE turned around, its price VALUE as sent.
        QVERIFY(cli({QStringLiteral("download"), QStringLiteral("--datafile"), env.dataFile()})
                    .endsWith(QStringLiteral("Value: 1\nBalance: 7.8\nPrice: -1\nStored: 1\n")));
        // Reads the same data file from the test's side, to show that the command really stored
        // the contact.
        QCOMPARE(queryValue(QStringLiteral("SELECT lxr FROM sms_chose")).toString(), QStringLiteral("赵六"));
        // The query costs nothing, so the balance is still the 7.8 left by the download. The unit
        // and remark were never given and print as empty lines.
        QCOMPARE(cli({QStringLiteral("account-info")}),
                 QStringLiteral("Succeeded: true\nErrorText: \nHolderName: 张三\nHolderUnit: \nHolderRemark: \n"
                                "Balance: 7.8\nPrice: 0.1\n"));
    }

    // A disk that fills up while a charge is stored: SQLite refuses the write
    // exactly as with a full disk once the file may not grow.
    void fullDiskNeverConfirmsACharge_data()
    {
        QTest::addColumn<QString>("operation");
        // clang-format off
        QTest::newRow("send")   << QStringLiteral("send");
        QTest::newRow("upload") << QStringLiteral("upload");
        // clang-format on
    }
    void fullDiskNeverConfirmsACharge()
    {
        QFETCH(QString, operation);
        TestEnvironment env;
        {
            // The account is registered by a gateway without a limit, since a new file could not
            // be set up in one page. The block ends that process before the next one opens the
            // same directory.
            GatewaySim sim(env.programDir(), GatewaySim::BookTerms);
            const quint16 port = sim.port();
            QVERIFY(port != 0);
            GatewayClient reg = client(port);
            reg.Register();
            QVERIFY2(reg.fields.Succeeded, qPrintable(reg.fields.ErrorText));
            sim.process().terminate();
            QVERIFY(sim.process().waitForFinished(10000));
        }
        // One page is less than the database already takes, so the file cannot grow. What it holds
        // can still be read, as the account query further down shows.
        GatewaySim full(env.programDir(),
                        GatewaySim::BookTerms + QStringList{QStringLiteral("--max-pages"), QStringLiteral("1")});
        const quint16 port = full.port();
        QVERIFY2(port != 0, qPrintable(full.startOutput));

        // More text than the file has room for: overflow pages it may not add.
        const QString bulky(3000, u'满');
        GatewayClient charged = client(port);
        if (operation == QStringLiteral("send")) {
            charged.fields.MessageText = bulky;
            charged.fields.ReceiverList = receiverElement(QStringLiteral("13900139000"), QStringLiteral("王五"));
            charged.SendMessages();
        } else {
            // The first contact is small and the second is the bulky one, so the upload must fail
            // as a whole even though part of it could be stored.
            ContactTable::insert(contact(QStringLiteral("赵六"), QStringLiteral("13700137000"), {}));
            Contact big = contact(QStringLiteral("钱七"), QStringLiteral("13700137002"), {});
            big.other = bulky;
            ContactTable::insert(big);
            charged.fields.ReplaceBook = true;
            charged.UploadBook();
        }
        QVERIFY(!charged.fields.Succeeded);
        QVERIFY(!charged.fields.ErrorText.isEmpty());

        // Asks with a new client, so the balance comes from what the gateway has stored and not
        // from the failed answer.
        GatewayClient info = client(port);
        info.GetAccountInfo();
        QVERIFY2(info.fields.Succeeded, qPrintable(info.fields.ErrorText));
        QCOMPARE(info.fields.Balance, Money::fromWhole(10)); // nothing charged

        // What fits is still stored and charged, and only that reaches the log.
        GatewayClient small = client(port);
        // A short text finds room in the pages already there. It also shows that the gateway keeps
        // working after a refused write.
        small.fields.MessageText = QStringLiteral("短");
        small.fields.ReceiverList = receiverElement(QStringLiteral("13900139001"), {});
        small.SendMessages();
        QVERIFY2(small.fields.Succeeded, qPrintable(small.fields.ErrorText));
        // One message at 0.1 leaves 9.9 of the 10.
        QCOMPARE(small.fields.Balance, Money::fromUnits(99000));
        QFile log(full.dbFile() + QStringLiteral(".outbox.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        // A single line in the log: the send that failed to be stored must not be logged as having
        // left.
        QCOMPARE(logged.count(u'\n'), 1);
        QVERIFY(logged.contains(QStringLiteral("13900139001")));
    }
};

QTEST_GUILESS_MAIN(TestGatewaySim)
#include "test_gateway_sim.moc"
