// qinghe-cli sms send as cron runs it, where a charged message must never be
// taken for a failure and sent again: its own recipient list, its exit codes,
// and kill -9 at any moment leaving every accepted message on record.
#include "platform/gbk.h"
#include "sms/account_record.h"
#include "sms/gateway_account.h"
#include "store/content_cipher.h"
#include "store/database.h"
#include "store/send_list_table.h"
#include "support/data_file_lock.h"
#include "support/gateway_frames.h"
#include "support/gateway_sim.h"
#include "support/test_environment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
const QString Account = QStringLiteral("13800138000");

// Builds the whole command line, with one --to for each number. No signature or sender is given.
QStringList sendArguments(const TestEnvironment& env, quint16 port, const QString& text,
                          const QStringList& numbers)
{
    QStringList arguments = {u"sms"_s,    u"send"_s,      u"--operator"_s, u"操作员"_s,
                             u"--text"_s, text,           u"--datafile"_s, env.dataFile(),
                             u"--host"_s, u"127.0.0.1"_s, u"--port"_s,     QString::number(port)};
    for (const QString& n : numbers)
        arguments << u"--to"_s << n;
    return arguments;
}

// The command started, not waited on in a blocking call, so that a gateway
// of the test's own keeps answering while it runs.
class CliProcess {
public:
    // Starts the command at once and returns without waiting. The environment is inherited, with
    // QINGHE_HOME pointed at the test's program folder.
    CliProcess(const TestEnvironment& env, const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QINGHE_HOME"_s, env.programDir());
        m_process.setProcessEnvironment(environment);
        m_process.start(TestEnvironment::binDir() + u"/qinghe-cli"_s, arguments);
        // Closes the child's standard input, so a read from it meets the end instead of waiting.
        m_process.closeWriteChannel();
    }
    // Waits up to 60 seconds while the event loop keeps turning. OwnGateway lives in this same
    // thread, so a blocking wait would leave the command without an answer. False means that the
    // time ran out.
    bool finish()
    {
        return QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, 60000);
    }
    int exitCode() const { return m_process.exitCode(); }
    // Reading empties the process's buffer, so a second call returns nothing more. Keep the result
    // if it is needed twice.
    QStringList lines()
    {
        return QString::fromUtf8(m_process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

// A gateway of the test's own: each whole request goes to the behaviour.
class OwnGateway {
public:
    using Behaviour = std::function<void(QTcpSocket*)>;
    // Listens on a free local port picked by the system; callers read it through port(). The
    // behaviour runs in the test's thread, from the event loop.
    explicit OwnGateway(Behaviour behaviour) : m_behaviour(std::move(behaviour))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket* s = m_server.nextPendingConnection();
            // A request may arrive in several pieces. The buffer belongs to one connection and
            // lives as long as the handler that holds it.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                *buffer += s->readAll();
                // A request is a four-byte little-endian length and then that many bytes. With 64
                // announced, the behaviour is not called before 68 bytes are in.
                if (buffer->size() < 4 || buffer->size() - 4 < qFromLittleEndian<qint32>(buffer->constData()))
                    return;
                ++requests;
                m_behaviour(s);
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // Counts whole requests, so a connection that sends nothing leaves it unchanged.
    int requests = 0;

private:
    QTcpServer m_server;
    Behaviour m_behaviour;
};

// Matches recordAccountLocally() for two recipients: 2 at 0.1 cost 0.2, and 10 less 0.2 leaves
// 9.8.
const QString Accepted = u"<SMS><OPERATION>发短信</OPERATION><RESULT>成功</RESULT><VALUE>-0.2</VALUE>"
                         u"<BALANCE>9.8</BALANCE><PRICE>0.1</PRICE></SMS>"_s;

// Writes the account, balance and price into the data file without asking a gateway, which is
// enough for OwnGateway because it checks no account. With GatewaySim the account has to be
// registered there as well.
void recordAccountLocally()
{
    AccountValues values = loadAccountRecord();
    recordLocalAccount(values, Account, u"SECRET1"_s);
    AccountRecord::setBalanceText(u"10"_s);
    AccountRecord::setPriceText(u"0.1"_s);
}

qint64 count(const QString& sql, const QVariantList& values = {})
{
    return queryValue(sql, values).toLongLong();
}

// Returns the rest of the first line that starts with the name, a colon and a blank: "Recorded:
// pending" gives "pending". The marker for an absent line differs from an empty value, so the
// tests can tell the two apart.
QString field(const QStringList& lines, const QString& name)
{
    for (const QString& line : lines)
        if (line.startsWith(name + u": "_s))
            return line.mid(name.size() + 2);
    return u"(missing)"_s;
}
} // namespace

class TestCliSmsSendOutcomes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The outcome decides the exit code: 0 sent and recorded, 1 nothing left,
    // 3 sent but not recorded, 4 the request left and no answer told.
    void exitCodes_data()
    {
        // Behaviour 0 accepts, 1 locks the data file before the command starts, 2 locks it once
        // the request is in, 3 cuts the answer short, 4 refuses. The headers column is the number
        // of KSMS_F rows left afterwards.
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("succeeded");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<int>("headers");
        // clang-format off
        QTest::newRow("accepted")                  << 0 << 0 << u"true"_s    << u"true"_s      << 1;
        QTest::newRow("locked before the request") << 1 << 1 << u"false"_s   << u"(missing)"_s << 0;
        // The file is locked from the arrival of the request until the command has ended. The
        // header and the pending row found later must therefore have been written before the
        // request went out.
        QTest::newRow("locked after the request")  << 2 << 3 << u"true"_s    << u"false"_s     << 1;
        QTest::newRow("answer cut")                << 3 << 4 << u"unknown"_s << u"pending"_s   << 1;
        // A clear refusal charges nothing, so neither a header nor a pending row may remain.
        QTest::newRow("refused")                   << 4 << 1 << u"false"_s   << u"(missing)"_s << 0;
        // clang-format on
    }
    void exitCodes()
    {
        QFETCH(int, behaviour);
        QFETCH(int, exitCode);
        QFETCH(QString, succeeded);
        QFETCH(QString, recorded);
        QFETCH(int, headers);
        TestEnvironment env;
        recordAccountLocally();
        // Declared before the gateway, whose handler refers to it, so it is destroyed after the
        // gateway.
        std::unique_ptr<DataFileLock> lock;
        OwnGateway gateway([&](QTcpSocket* s) {
            // Locks before answering, so the command learns of its success when it can no longer
            // write to the file.
            if (behaviour == 2)
                lock = std::make_unique<DataFileLock>(env.dataFile());
            if (behaviour == 3) {
                s->write(lengthPrefix(64) + "<SMS>"); // 64 announced, then cut
                s->disconnectFromHost();
                return;
            }
            s->write(framed(Gbk::encode(
                behaviour == 4 ? u"<SMS><RESULT>失败</RESULT><DESCRIPTION>余额不足</DESCRIPTION></SMS>"_s
                               : Accepted)));
        });
        if (behaviour == 1)
            lock = std::make_unique<DataFileLock>(env.dataFile());
        CliProcess cli(env, sendArguments(env, gateway.port(), u"通知"_s, {u"13900000001"_s, u"13900000002"_s}));
        QVERIFY(cli.finish());
        // The lock has to go before the counts below, which read the same data file.
        lock.reset();
        const QStringList lines = cli.lines();
        QCOMPARE(cli.exitCode(), exitCode);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first(), u"Succeeded: "_s + succeeded);
        QCOMPARE(field(lines, u"Recorded"_s), recorded);
        // One request even when the answer was lost: a repeat by the command itself could charge
        // the message twice.
        QCOMPARE(gateway.requests, behaviour == 1 ? 0 : 1);
        if (exitCode != 0)
            QVERIFY(field(lines, u"ErrorText"_s) != u"(missing)"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM KSMS_F"_s), headers);
        // Exit codes 3 and 4 are the cases where the message may have been charged but is not
        // completed on record, and there the pending row stays.
        QCOMPARE(count(u"SELECT COUNT(*) FROM sms_pending"_s), exitCode == 3 || exitCode == 4 ? 1 : 0);
    }

    // The composer's send list in the data file belongs to the operator: a
    // cron job neither empties it nor sends to it.
    void ownListLeavesTheComposersAlone()
    {
        TestEnvironment env;
        recordAccountLocally();
        // Stands for a list the operator is still composing, with a number that the command is not
        // given.
        SendListTable::insertMany({{0, u"甲"_s, u"公司"_s, u"13700000001"_s, std::nullopt}});
        OwnGateway gateway([](QTcpSocket* s) { s->write(framed(Gbk::encode(Accepted))); });
        CliProcess cli(env, sendArguments(env, gateway.port(), u"通知"_s, {u"13900000001"_s}));
        QVERIFY(cli.finish());
        QCOMPARE(cli.exitCode(), 0);
        const std::vector<SendListRow> rows = SendListTable::all();
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(rows.front().tel, u"13700000001"_s);
        // The row surviving is not enough: its number must also be missing from the recorded
        // recipients.
        QCOMPARE(count(u"SELECT COUNT(*) FROM KSMS_C WHERE RECEIVE_NUMBER = '13700000001'"_s), 0);
    }

    // Two senders at once each record exactly what each sent.
    void twoSendersNeverMix()
    {
        TestEnvironment env;
        GatewaySim sim(env.programDir());
        QVERIFY2(sim.port() != 0, qPrintable(sim.startOutput));
        QVERIFY(sim.registerAccount(Account, u"SECRET1"_s).Succeeded);
        recordAccountLocally();
        QStringList first;
        QStringList second;
        // The prefixes keep the two lists apart: 7 becomes 13900000007 in one and 13700000007 in
        // the other. Together they cost 60 at 0.1 a number, within the 100 the simulator's account
        // starts with.
        for (int i = 0; i < 300; ++i) {
            first << u"139%1"_s.arg(i, 8, 10, QChar(u'0'));
            second << u"137%1"_s.arg(i, 8, 10, QChar(u'0'));
        }
        // Both are started before either is waited for, so that their work on the data file can
        // overlap.
        CliProcess a(env, sendArguments(env, sim.port(), u"甲"_s, first));
        CliProcess b(env, sendArguments(env, sim.port(), u"乙"_s, second));
        QVERIFY(a.finish());
        QVERIFY(b.finish());
        QVERIFY2(a.exitCode() == 0, qPrintable(a.lines().join(u'|')));
        QVERIFY2(b.exitCode() == 0, qPrintable(b.lines().join(u'|')));
        QSqlQuery headers = runQuery(u"SELECT sauto, CONTENT FROM KSMS_F"_s);
        int seen = 0;
        while (headers.next()) {
            ++seen;
            const QString text = DecryptContent(headers.value(1).toString());
            // The stored content is encrypted, and the decrypted text ends with the character its
            // sender was given. That tells which prefix the recipients under this header must
            // have.
            const QString prefix = text.endsWith(u"甲"_s) ? u"139"_s : u"137"_s;
            // Two counts are needed: 300 in all and 300 with the right prefix leave no room for a
            // number from the other send.
            QCOMPARE(count(u"SELECT COUNT(*) FROM KSMS_C WHERE ID = ?"_s, {headers.value(0)}), 300);
            QCOMPARE(count(u"SELECT COUNT(*) FROM KSMS_C WHERE ID = ? AND RECEIVE_NUMBER LIKE ?"_s,
                           {headers.value(0), QVariant(prefix + u'%')}),
                     300);
        }
        // Without this check an empty header table would pass, as the loop would never run.
        QCOMPARE(seen, 2);
    }

    // kill -9 at moments spread over the send: every message the gateway
    // accepted is on record exactly once, completed or pending.
    // QINGHE_KILL_RUNS and QINGHE_KILL_NUMBERS make the run larger.
    void killedSendsStayOnRecord()
    {
        bool ok = false;
        // An unset, unreadable, zero or negative value falls back to the default, for the runs and
        // the numbers alike.
        int runs = qEnvironmentVariableIntValue("QINGHE_KILL_RUNS", &ok);
        if (!ok || runs <= 0)
            runs = 8;
        int numbers = qEnvironmentVariableIntValue("QINGHE_KILL_NUMBERS", &ok);
        if (!ok || numbers <= 0)
            numbers = 2000;
        TestEnvironment env;
        // Nine sends of 2000 numbers at 0.1 cost 1800, far above the usual 100, so the account
        // gets a larger grant and the local balance is raised to match.
        GatewaySim sim(env.programDir(), {u"--grant"_s, u"100000000"_s});
        QVERIFY2(sim.port() != 0, qPrintable(sim.startOutput));
        QVERIFY(sim.registerAccount(Account, u"SECRET1"_s).Succeeded);
        recordAccountLocally();
        AccountRecord::setBalanceText(u"100000000"_s);
        QStringList to;
        for (int i = 0; i < numbers; ++i)
            to << u"139%1"_s.arg(i, 8, 10, QChar(u'0'));
        // One whole send tells how long one takes; the kills then fall at
        // moments spread over that time and a little beyond: before, during
        // and after the request.
        QElapsedTimer clock;
        clock.start();
        CliProcess whole(env, sendArguments(env, sim.port(), u"完整"_s, to));
        QVERIFY(whole.finish());
        QCOMPARE(whole.exitCode(), 0);
        // A fifth is added to the measured time: a send of 1000 ms gives kills between 0 and 1200
        // ms.
        const qint64 span = clock.elapsed() * 6 / 5;
        // An unset seed counts as 0, so the sequence repeats from run to run, though the moments
        // still scale with the measured time.
        QRandomGenerator moments(quint32(qEnvironmentVariableIntValue("QINGHE_KILL_SEED")));
        for (int run = 0; run < runs; ++run) {
            // The run's number makes each text unique, so the text identifies the send when the
            // outbox and the records are compared.
            CliProcess cli(env, sendArguments(env, sim.port(), u"第%1次"_s.arg(run), to));
            QTest::qWait(int(moments.bounded(span + 1)));
            cli.process().kill();
            // Waits until the killed process is gone, so that two runs never overlap.
            QVERIFY(cli.finish());
        }
        QHash<QString, int> accepted;
        for (const GatewaySim::Sent& s : sim.outbox())
            ++accepted[s.text];
        QHash<QString, int> onRecord;
        QSqlQuery headers = runQuery(u"SELECT CONTENT FROM KSMS_F"_s);
        while (headers.next())
            ++onRecord[DecryptContent(headers.value(0).toString())];
        for (auto it = accepted.begin(); it != accepted.end(); ++it) {
            QCOMPARE(it.value(), numbers); // the gateway takes a request whole or not at all
            // The gateway's text has a closing line that the record lacks. The first two parts
            // between carriage returns are what was recorded.
            const QString recorded = it.key().section(u'\r', 0, 1);
            QVERIFY2(onRecord.value(recorded) == 1, qPrintable(recorded));
        }
        // A record without an accepted message is allowed, since a kill may fall before the
        // gateway took the request, but no send may be recorded twice.
        for (auto it = onRecord.begin(); it != onRecord.end(); ++it)
            QCOMPARE(it.value(), 1);
        qInfo("%d runs of %d numbers killed within %lld ms: %d accepted by the gateway (the whole one "
              "included), %d on record",
              runs, numbers, span, int(accepted.size()), int(onRecord.size()));
    }
};

QTEST_GUILESS_MAIN(TestCliSmsSendOutcomes)
#include "test_cli_sms_send_outcomes.moc"
