// qinghe-cli mail: the mailbox kept from a shell with the password on
// standard input, a mail sent through a real SMTP server on loopback with the
// composer's checks and record, and the e-mail history listing it.
#include "mail/mail_settings.h"
#include "store/config_table.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/sms_group_member_table.h"
#include "store/sms_group_table.h"
#include "support/cli_process.h"
#include "support/smtp_sink.h"
#include "support/test_environment.h"

#include "../mail/mail_reading.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// The arguments are taken by value because the command word goes in front and the data file at the
// end. The input becomes the standard input of the command, which is where settings reads the
// password.
CliRun mailCli(const TestEnvironment& env, QStringList arguments, const QByteArray& input = {})
{
    arguments.prepend(QStringLiteral("mail"));
    arguments << QStringLiteral("--datafile") << env.dataFile();
    return runCli(arguments, input, env.programDir());
}

// A complete send command except for its recipients, so a test adds only what it is about. The
// body has two lines on purpose: the history has to show them within one line.
QStringList sendTo(const QStringList& extra)
{
    return QStringList{QStringLiteral("send"), QStringLiteral("--subject"), QStringLiteral("通知"),
                       QStringLiteral("--body"), QStringLiteral("第一行\n第二行"), QStringLiteral("--operator"),
                       QStringLiteral("操作员")} +
           extra;
}

// Points the mailbox at the sink, with its port and its CA file for STARTTLS. The password is
// stored without being tried, so a wrong one is accepted here and fails only when a mail is sent.
// A failed check leaves this helper alone; the calling test goes on, already marked as failed.
void keepMailbox(const TestEnvironment& env, const SmtpSink& sink, const QByteArray& password)
{
    const CliRun r = mailCli(env,
                             {QStringLiteral("settings"), QStringLiteral("--email"), QStringLiteral("me@example.cn"),
                              QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                              QString::number(sink.port()), QStringLiteral("--tls"), QStringLiteral("starttls"),
                              QStringLiteral("--ca-file"), sink.caFile(), QStringLiteral("--signature"),
                              QStringLiteral("张三")},
                             password + "\n");
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
}
} // namespace

// Every test has its own data file and its own SMTP sink. The mailbox is written by the settings
// command and not by the test, so sending also proves that the kept settings can be read back. The
// sink holds what really arrived, against which the printed lines and the history are checked.
class TestCliMail : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void settingsAreKeptWithoutShowingThePassword()
    {
        TestEnvironment env;
        QTemporaryDir dir;
        SmtpSink sink(dir.path(), {SmtpSink::Tls::StartTls, QStringLiteral("me"), QStringLiteral("pw")});
        keepMailbox(env, sink, "s3cret");
        const CliRun shown = mailCli(env, {QStringLiteral("settings")});
        QCOMPARE(shown.exitCode, 0);
        QVERIFY(shown.lines.contains(QStringLiteral("Account: me")));
        QVERIFY(shown.lines.contains(QStringLiteral("TLS: starttls")));
        QVERIFY(!shown.out.contains(QStringLiteral("s3cret")));
        Database::open(env.dataFile());
        // The check above covers what is printed, this one what lies in the data file: the stored
        // value must differ from the typed password.
        QVERIFY(ConfigTable::value(QStringLiteral("empassword")) != QStringLiteral("s3cret"));

        // Nothing stands before the @, so there is no account name to take from the address.
        const CliRun bad = mailCli(env,
                                   {QStringLiteral("settings"), QStringLiteral("--email"), QStringLiteral("@x.cn"),
                                    QStringLiteral("--server"), QStringLiteral("s")},
                                   "pw\n");
        QCOMPARE(bad.exitCode, 1);
        QVERIFY(bad.err.contains(QStringLiteral("必须输入合法的email地址")));
        // A password of three spaces counts as none.
        const CliRun blank = mailCli(env,
                                     {QStringLiteral("settings"), QStringLiteral("--email"), QStringLiteral("a@x.cn"),
                                      QStringLiteral("--server"), QStringLiteral("s")},
                                     "   \n");
        QVERIFY(blank.err.contains(QStringLiteral("邮箱密码不可能为空")));
    }

    void sendsToTypedListedAndGroupAddressesAndRecordsOnce()
    {
        TestEnvironment env;
        QTemporaryDir dir;
        SmtpSink sink(dir.path(), {SmtpSink::Tls::StartTls, QStringLiteral("me"), QStringLiteral("pw")});
        // Without a port the sink did not start, and its own output says why; checking it here
        // keeps that apart from a failure of the mail command.
        QVERIFY2(sink.port() != 0, qPrintable(sink.startOutput));
        keepMailbox(env, sink, "pw");
        Contact qq;
        qq.name = QStringLiteral("李四");
        qq.email = QStringLiteral("10001");
        Contact typed;
        typed.name = QStringLiteral("王五");
        typed.company = QStringLiteral("青禾");
        // The same address is also typed with --to in other capitals, so the group brings in a
        // duplicate.
        typed.email = QStringLiteral("wang@example.cn");
        const qint64 group = SmsGroupTable::insert({0, std::nullopt, QStringLiteral("客户"), {}, {}, false});
        SmsGroupMemberTable::addMembers(group, {ContactTable::insert(qq), ContactTable::insert(typed)});
        const QString attachment = dir.filePath(QStringLiteral("报价单.txt"));
        QFile f(attachment);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("price list\r\n");
        // The file must be closed before the command starts, or the buffered bytes may not be on
        // disk when it is attached.
        f.close();
        Database::close();

        const CliRun r = mailCli(env, sendTo({QStringLiteral("--to"), QStringLiteral("Wang@Example.cn"),
                                              QStringLiteral("--to"), QStringLiteral("b@example.cn"),
                                              QStringLiteral("--group"), QStringLiteral("客户"),
                                              QStringLiteral("--attach"), attachment}));
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        // Only the last four lines are compared, the end of the connection and the result; the
        // progress lines before them may vary.
        QCOMPARE(r.lines.mid(r.lines.size() - 4),
                 QStringList({QStringLiteral("服务器断开中..."), QStringLiteral("服务器以断开"),
                              QStringLiteral("Succeeded: true"), QStringLiteral("Recipients: 3")}));
        const std::vector<SmtpSink::Received> got = sink.received();
        // All recipients share one mail: a single message arrives, with three addresses in its
        // envelope, the typed ones before those of the group.
        QCOMPARE(got.size(), std::size_t(1));
        QCOMPARE(got[0].envelope.value("to").toArray().toVariantList(),
                 QVariantList({"wang@example.cn", "b@example.cn", "10001@qq.com"}));
        const QJsonObject mail = readMailAsClient(got[0].bytes);
        QCOMPARE(mail.value("subject").toString(), QStringLiteral("通知"));
        // The program adds a text file of its own before the user's attachment, so the price list
        // is part 2 and not part 1.
        QCOMPARE(Part(mail, 1).value("filename").toString(), QStringLiteral("邮件正文若有乱码请下载该文件查看.txt"));
        QCOMPARE(Part(mail, 2).value("filename").toString(), QStringLiteral("报价单.txt"));
        // The attachment must arrive byte for byte, including its CR LF line end.
        QCOMPARE(partData(mail, 2), QByteArray("price list\r\n"));

        const CliRun history = mailCli(env, {QStringLiteral("history"), QStringLiteral("--operator"),
                                             QStringLiteral("操作员")});
        QCOMPARE(history.exitCode, 0);
        QCOMPARE(history.lines.size(), 1);
        const QStringList fields = history.lines.first().split(u'\t');
        // The first column is left out of the comparison. The rest is the number of recipients,
        // the first address, the name and company of the contact who has that address, and the
        // body. The line break in the body is printed as a backslash and an r, so a record stays
        // on one line.
        QCOMPARE(fields.mid(1), QStringList({"3", "wang@example.cn", "王五 青禾", "第一行\\r第二行"}));
    }

    void refusalsSendNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QStringList sixteen;
        // The loop runs from 0 to 16 and gives 17 addresses, p0 to p16, which is above the limit
        // of 15.
        for (int i = 0; i < 17; ++i)
            sixteen << QStringLiteral("--to") << QStringLiteral("p%1@example.cn").arg(i);
        // clang-format off
        QTest::newRow("over the limit") << sendTo(sixteen)                                              << "最多群发数量为15人";
        QTest::newRow("bad typed")      << sendTo({"--to", "x@y"})                                       << "非法的email地址";
        QTest::newRow("no recipient")   << sendTo({})                                                    << "请先输入发送邮件地址";
        // A line break would end the subject header and make the rest a Bcc header of its own,
        // adding a recipient nobody sees.
        QTest::newRow("subject header") << QStringList{"send", "--subject", "a\nBcc: x@y.cn", "--body", "b",
                                                       "--operator", "op", "--to", "a@b.cn"}            << "邮件标题不能含有换行";
        // clang-format on
    }
    // The mailbox is complete and its password right, so nothing but the arguments can be the
    // reason for the refusal. The message is looked for on standard output, where send reports,
    // and the sink must have received no mail.
    void refusalsSendNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        TestEnvironment env;
        QTemporaryDir dir;
        SmtpSink sink(dir.path(), {SmtpSink::Tls::StartTls, QStringLiteral("me"), QStringLiteral("pw")});
        keepMailbox(env, sink, "pw");
        const CliRun r = mailCli(env, arguments);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(error), qPrintable(r.out));
        QVERIFY(sink.received().empty());
    }

    void aRefusedLoginKeepsNoRecord()
    {
        TestEnvironment env;
        QTemporaryDir dir;
        SmtpSink sink(dir.path(), {SmtpSink::Tls::StartTls, QStringLiteral("me"), QStringLiteral("pw")});
        // The sink accepts only pw. The settings are kept all the same, so the refusal comes from
        // the server during the send.
        keepMailbox(env, sink, "wrong");
        const CliRun r = mailCli(env, sendTo({QStringLiteral("--to"), QStringLiteral("a@b.cn")}));
        QCOMPARE(r.exitCode, 1);
        // The connection is closed in the ordinary way after a refused login too, and the result
        // is printed after it.
        QVERIFY(r.lines.contains(QStringLiteral("服务器以断开")));
        QVERIFY(r.lines.contains(QStringLiteral("Succeeded: false")));
        const CliRun history = mailCli(env, {QStringLiteral("history"), QStringLiteral("--operator"),
                                             QStringLiteral("操作员")});
        // The history lists mails that went out; a failed send must leave no line in it.
        QVERIFY(history.lines.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliMail)
#include "test_cli_mail.moc"
