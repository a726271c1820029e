// qinghe-cli sms send: the composer's checks and record from a shell, against
// the local gateway; sms history lists what it sent.
#include "platform/gbk.h"
#include "sms/gateway_account.h"
#include "sms/sms_composer_logic.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/sms_group_member_table.h"
#include "store/sms_group_table.h"
#include "support/cli_process.h"
#include "support/gateway_sim.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString Account = QStringLiteral("13800138000");

// The command with the test's program folder (its forbidden words) and data file.
CliRun runCli(const TestEnvironment& env, const GatewaySim& sim, QStringList arguments)
{
    // The list is a copy, so the caller's arguments stay as they were. The data file goes to both
    // subcommands.
    arguments << QStringLiteral("--datafile") << env.dataFile();
    // The second argument is the subcommand, so callers must pass at least two. History reads the
    // data file alone and gets no gateway address.
    if (arguments.at(1) == QStringLiteral("send"))
        arguments << QStringLiteral("--host") << QStringLiteral("127.0.0.1") << QStringLiteral("--port")
                  << QString::number(sim.port());
    // The list as first argument selects the helper from cli_process.h, not this overload again.
    return runCli(arguments, {}, env.programDir());
}

// Registers the account at the gateway and then in the data file. The password argument affects
// the local record alone. A failed QVERIFY in here returns from this helper, not from the test
// that called it.
void recordAccount(const GatewaySim& sim, const QString& password = QStringLiteral("SECRET1"))
{
    QVERIFY(sim.registerAccount(Account, QStringLiteral("SECRET1")).Succeeded);
    AccountValues values = loadAccountRecord();
    recordLocalAccount(values, Account, password);
}

// Supplies the subcommand and operator that the tests share, while the options under test follow
// in extra.
QStringList send(const QStringList& extra)
{
    return QStringList{QStringLiteral("sms"), QStringLiteral("send"), QStringLiteral("--operator"),
                       QStringLiteral("操作员")} +
           extra;
}
} // namespace

class TestCliSmsSend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Follows one send from the command line to the gateway's outbox, the balance and the history
    // listing.
    void sendsRecordsAndHistoryLists()
    {
        TestEnvironment env;
        GatewaySim sim(env.programDir());
        QVERIFY2(sim.port() != 0, qPrintable(sim.startOutput));
        recordAccount(sim);
        Contact known;
        known.name = QStringLiteral("李四");
        known.company = QStringLiteral("青禾公司");
        known.mobile = QStringLiteral("13900000001");
        const qint64 knownId = ContactTable::insert(known);
        Contact member;
        member.name = QStringLiteral("孙七");
        // This contact has its mobile number in tel and none in mobile, so the send must look at
        // both fields to reach it.
        member.tel = QStringLiteral("13900000003");
        const qint64 group =
            SmsGroupTable::insert({0, std::nullopt, QStringLiteral("客户"), {}, QStringLiteral("x"), false});
        SmsGroupMemberTable::addMembers(group, {knownId, ContactTable::insert(member)});
        // Checked before the send, so that a group that was not filled does not show up later as a
        // wrong recipient count.
        QCOMPARE(int(SmsGroupMemberTable::membersOf(group).size()), 2);

        // Five mentions come down to three numbers: the first is given twice, once with a leading
        // blank, and comes again through the group, which adds the third.
        const CliRun r =
            runCli(env, sim,
                   send({QStringLiteral("--text"), QStringLiteral("明天开会"), QStringLiteral("--to"),
                         QStringLiteral("13900000001"), QStringLiteral("--to"), QStringLiteral("13900000002"),
                         QStringLiteral("--to"), QStringLiteral(" 13900000001"), QStringLiteral("--group"),
                         QStringLiteral("客户"), QStringLiteral("--signature"), QStringLiteral("青禾"),
                         QStringLiteral("--sender"), QStringLiteral("张三")}));
        // Three numbers at 0.1 each make 0.3, and 100 less 0.3 leaves 99.7.
        QCOMPARE(r.lines, (QStringList{QStringLiteral("Succeeded: true"), QStringLiteral("Recorded: true"),
                                       QStringLiteral("Recipients: 3"), QStringLiteral("SkippedOptOut: 0"),
                                       QStringLiteral("Charge: 0.3"), QStringLiteral("Balance: 99.7")}));
        QCOMPARE(r.exitCode, 0);
        const std::vector<GatewaySim::Sent> outbox = sim.outbox();
        QCOMPARE(int(outbox.size()), 3);
        // Recipients keep the order in which they were first named, with the group's new member
        // last.
        QCOMPARE(outbox[0].number, QStringLiteral("13900000001"));
        // The gateway is given the company as the name, not the person. The group's second member
        // has no company and so arrives with an empty name.
        QCOMPARE(outbox[0].name, QStringLiteral("青禾公司"));
        QCOMPARE(outbox[1].number, QStringLiteral("13900000002"));
        QCOMPARE(outbox[2].number, QStringLiteral("13900000003"));
        QCOMPARE(outbox[2].name, QString());
        for (const GatewaySim::Sent& s : outbox)
            QCOMPARE(s.text, QStringLiteral("青禾张三\r明天开会\r自青禾短信通"));
        // The simulator counts in ten-thousandths: 99.7 is 997000.
        QCOMPARE(sim.account(Account)->balance, 997000);

        const CliRun history = runCli(env, sim,
                                      {QStringLiteral("sms"), QStringLiteral("history"),
                                       QStringLiteral("--operator"), QStringLiteral("操作员")});
        QCOMPARE(history.exitCode, 0);
        QCOMPARE(history.lines.size(), 1);
        const QStringList fields = history.lines.first().split(u'\t');
        // The first field is the time of sending, which depends on the clock, so comparison starts
        // at the second. The recorded text lacks the closing line that the gateway received.
        QCOMPARE(fields.mid(1),
                 (QStringList{QStringLiteral("3"), QStringLiteral("13900000001"), QStringLiteral("李四 青禾公司"),
                              QStringLiteral("青禾张三\\r明天开会")}));
    }

    // Each row stops the send for a different reason. The account column says whether one is
    // registered first, so the missing account is tested without any other cause.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("account");
        QTest::addColumn<QString>("errorText");
        const QStringList to = {QStringLiteral("--to"), QStringLiteral("13900000001")};
        // clang-format off
        QTest::newRow("no account")       << (to + QStringList{u"--text"_s, u"好"_s})       << false << ComposerText::AccountStatus;
        // The listed word is part of a longer text, and the message names the word and not the
        // text.
        QTest::newRow("forbidden word")   << (to + QStringList{u"--text"_s, u"赌博网站"_s}) << true  << forbiddenWordMessage(u"赌博"_s);
        QTest::newRow("no mobile number") << QStringList{u"--to"_s, u"12345"_s, u"--text"_s, u"好"_s} << true << u"不是手机号码: 12345"_s;
        QTest::newRow("no such group")    << (to + QStringList{u"--group"_s, u"无此群"_s, u"--text"_s, u"好"_s}) << true << u"没有这个短信群组: 无此群"_s;
        QTest::newRow("nobody")           << QStringList{u"--text"_s, u"好"_s}               << true  << ComposerText::NoRecipients;
        // clang-format on
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, account);
        QFETCH(QString, errorText);
        TestEnvironment env;
        GatewaySim sim(env.programDir());
        if (account)
            recordAccount(sim);
        // The word list is written for all rows, so the others also show that a text without a
        // listed word gets past this check. The file is GBK with CRLF line ends, under the program
        // folder that runCli hands to the command.
        QDir().mkpath(env.programFile(QStringLiteral("sys")));
        QFile words(env.programFile(QStringLiteral("sys/wjztxt.txt")));
        QVERIFY(words.open(QIODevice::WriteOnly));
        words.write(Gbk::encode(QStringLiteral("赌博\r\n")));
        words.close();

        const CliRun r = runCli(env, sim, send(arguments));
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.lines.first(), QStringLiteral("Succeeded: false"));
        // The messages may contain carriage returns, which the command prints as blanks to keep
        // ErrorText on one line.
        QCOMPARE(r.lines.last(), QStringLiteral("ErrorText: ") + QString(errorText).replace(u'\r', u' '));
        // A refusal comes before the request and before the record: the outbox and the header
        // table must both be empty.
        QVERIFY(sim.outbox().empty());
        QCOMPARE(queryValue(QStringLiteral("SELECT COUNT(*) FROM KSMS_F")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCliSmsSend)
#include "test_cli_sms_send.moc"
