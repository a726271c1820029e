// qinghe-cli optout keeps the opt-out list from a shell, and qinghe-cli sms
// send leaves its numbers out and says how many.
#include "sms/gateway_account.h"
#include "sms/sms_send.h"
#include "store/database.h"
#include "store/opt_out_table.h"
#include "support/cli_process.h"
#include "support/gateway_sim.h"
#include "support/test_environment.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The data file goes after the arguments of the test, so a test writes only the operation and what
// belongs to it.
CliRun optout(const TestEnvironment& env, const QStringList& arguments)
{
    return runCli(QStringList{u"optout"_s} + arguments + QStringList{u"--datafile"_s, env.dataFile()}, {},
                  env.programDir());
}

// Gives the text after the name and ": ", hence the 2: for "Added: 1" the name has five characters
// and the value starts at position 7. If there is no such line the result is empty and a
// comparison with an expected figure fails.
QString field(const QStringList& lines, const QString& name)
{
    for (const QString& line : lines)
        if (line.startsWith(name + u": "_s))
            return line.mid(name.size() + 2);
    return {};
}
} // namespace

// The first test covers the upkeep of the list, the second its effect on sending. Numbers are
// typed in several forms on purpose, since an entry is of use only if every way of writing the
// same number finds it.
class TestCliOptOut : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addListRemoveImport()
    {
        TestEnvironment env;
        CliRun r = optout(env, {u"add"_s, u"13900000001"_s, u"+86 139 0000 0002"_s, u"--note"_s, u"回复T"_s});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.lines, (QStringList{u"Added: 2"_s, u"AlreadyListed: 0"_s, u"NotNumbers: 0"_s}));
        // One number is listed already and the other is none, so nothing is added. The text that
        // is no number is repeated on a line of its own.
        r = optout(env, {u"add"_s, u"13900000001"_s, u"12345"_s});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.lines,
                 (QStringList{u"Added: 0"_s, u"AlreadyListed: 1"_s, u"NotNumbers: 1"_s, u"NotNumber: 12345"_s}));

        const QString file = env.programFile(u"t.txt"_s);
        {
            // The inner block closes the file at its end, so both lines are on disk before the
            // import reads them.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("13900000003\n13900000001\n");
        }
        r = optout(env, {u"import"_s, file});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(field(r.lines, u"Added"_s), u"1"_s);
        QCOMPARE(field(r.lines, u"AlreadyListed"_s), u"1"_s);
        QCOMPARE(optout(env, {u"import"_s, env.programFile(u"none.txt"_s)}).exitCode, 1);

        // The number was added as +86 139 0000 0002 and is removed with a leading 0; both come
        // down to 13900000002.
        r = optout(env, {u"remove"_s, u"013900000002"_s});
        QCOMPARE(r.lines, QStringList{u"Removed: 1"_s});
        r = optout(env, {u"list"_s});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.lines.size(), 2);
        // The number added last is listed first.
        QVERIFY(r.lines.first().startsWith(u"13900000003\t"_s));
        QVERIFY(r.lines.last().startsWith(u"13900000001\t"_s));
        // Adding the number again and importing it, both without a note, have left the first note
        // in place.
        QVERIFY(r.lines.last().endsWith(u"\t回复T"_s));

        QCOMPARE(optout(env, {u"add"_s}).exitCode, 2);
        QCOMPARE(optout(env, {u"list"_s, u"x"_s}).exitCode, 2);
        QCOMPARE(optout(env, {u"purge"_s}).exitCode, 2);
    }

    // Two of four numbers opted out: two sent and charged, SkippedOptOut: 2;
    // with every number opted out nothing goes and the exit code says so.
    void smsSendSkipsAndSays()
    {
        TestEnvironment env;
        GatewaySim sim(env.programDir());
        QVERIFY2(sim.port() != 0, qPrintable(sim.startOutput));
        QVERIFY(sim.registerAccount(u"13800138000"_s, u"SECRET1"_s).Succeeded);
        AccountValues values = loadAccountRecord();
        // The account has to be in the data file, as the send command is given no number or
        // password.
        recordLocalAccount(values, u"13800138000"_s, u"SECRET1"_s);
        QCOMPARE(optout(env, {u"add"_s, u"13900000002"_s, u"13900000004"_s}).exitCode, 0);

        // Each call builds its arguments anew, so recipients of one send do not slip into the
        // next.
        const auto send = [&](const QStringList& numbers) {
            QStringList arguments{u"sms"_s,    u"send"_s,      u"--operator"_s, u"操作员"_s,
                                  u"--text"_s, u"店庆八折"_s,  u"--datafile"_s, env.dataFile(),
                                  u"--host"_s, u"127.0.0.1"_s, u"--port"_s,     QString::number(sim.port())};
            for (const QString& n : numbers)
                arguments << u"--to"_s << n;
            return runCli(arguments, {}, env.programDir());
        };
        // The last number has a leading 0 and must still match the entry 13900000004. Two of the
        // four remain, charged at 0.1 each, which makes 0.2.
        CliRun r = send({u"13900000001"_s, u"13900000002"_s, u"13900000003"_s, u"013900000004"_s});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(field(r.lines, u"Recipients"_s), u"2"_s);
        QCOMPARE(field(r.lines, u"SkippedOptOut"_s), u"2"_s);
        QCOMPARE(field(r.lines, u"Charge"_s), u"0.2"_s);
        QStringList sent;
        for (const GatewaySim::Sent& s : sim.outbox())
            sent << s.number;
        QCOMPARE(sent, (QStringList{u"13900000001"_s, u"13900000003"_s}));

        r = send({u"13900000002"_s});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(field(r.lines, u"SkippedOptOut"_s), u"1"_s);
        QCOMPARE(field(r.lines, u"ErrorText"_s), SendText::AllOptedOut);
        // The outbox keeps the messages of all runs, so an unchanged 2 means that the second send
        // added none.
        QCOMPARE(int(sim.outbox().size()), 2);
    }
};

QTEST_GUILESS_MAIN(TestCliOptOut)
#include "test_cli_optout.moc"
