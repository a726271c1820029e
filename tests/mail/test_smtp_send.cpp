// The SMTP dialogue against a real server on loopback (aiosmtpd): STARTTLS
// with LOGIN, SMTPS, the automatic choice, refused logins, connections and
// certificates, and the received mail read byte by byte and as a client would.
#include "mail/mail_composer_logic.h"
#include "mail/sender_thread.h"
#include "mail/smtp_sender.h"
#include "support/smtp_sink.h"
#include "support/test_environment.h"

#include "mail_reading.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using Settings::MailSecurity;

namespace {
// The sink is started with this pair and accountFor logs in with it, so a login succeeds unless a
// test swaps the password.
const QString User = QStringLiteral("me@example.cn");
// Partly non-ASCII, so the login also depends on both sides encoding the text alike.
const QString Password = QStringLiteral("授权码pw1");

// Opened without text mode, so the CRLF and lone dots in the test data reach the disk unchanged.
QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir + u'/' + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// Made of awkward content: a subject with angle brackets and a character outside the basic plane,
// body text that needs HTML escaping, and a line starting with a dot. SMTP doubles such a dot in
// transit and the receiver has to undo it.
OutgoingMail sampleMail(const QStringList& attachments)
{
    OutgoingMail mail;
    mail.from = User;
    mail.to = {QStringLiteral("a@example.cn"), QStringLiteral("b@example.cn")};
    mail.subject = QStringLiteral("年终报告 <Q4> 喆𠮷");
    mail.htmlLines = htmlBodyLines(QStringLiteral("张三"), {QStringLiteral("第一行 a<b & c"), QStringLiteral(".")});
    mail.attachments = attachments;
    return mail;
}

// With trust set to false the account gets no CA file, so nothing vouches for the sink's
// certificate.
SmtpAccount accountFor(const SmtpSink& sink, MailSecurity security, bool trust = true)
{
    SmtpAccount a;
    a.host = QStringLiteral("127.0.0.1");
    a.port = sink.port();
    a.login = true;
    a.user = User;
    a.password = Password;
    a.security = security;
    // A sink without TLS may have written no CA file, so its presence is checked before the path
    // is used.
    if (trust && QFile::exists(sink.caFile()))
        a.caFile = sink.caFile();
    return a;
}

// What one sending left behind: its result, the status texts in order, and the last progress
// figures reported.
struct Outcome {
    bool accepted = false;
    QStringList statuses;
    qint64 lastDone = 0;
    qint64 total = 0;
};

Outcome send(const SmtpAccount& account, const OutgoingMail& mail)
{
    Outcome o;
    SmtpEvents events;
    // The callbacks hold references to the local outcome, which works because sendMailMessage
    // returns its result directly and the outcome lives until after that.
    events.status = [&](const QString& s) { o.statuses << s; };
    events.work = [&](qint64 done, qint64 total) {
        o.lastDone = done;
        o.total = total;
    };
    o.accepted = sendMailMessage(account, mail, events);
    return o;
}
} // namespace

class TestSmtpSend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startTlsWithLoginDeliversTheMailIntact()
    {
        TestEnvironment env;
        QTemporaryDir dir;
        SmtpSink sink(dir.path(), {SmtpSink::Tls::StartTls, User, Password});
        // A port of 0 means the server didn't start; its output is then the useful part of the
        // failure.
        QVERIFY2(sink.port() != 0, qPrintable(sink.startOutput));
        QByteArray binary;
        // Since 7 and 256 share no factor, the values run through all 256 bytes before repeating:
        // 0, 7, 14 up to 252, then 3, 10 and so on. NUL, CR, LF and high bytes are thus all in the
        // attachment.
        for (int i = 0; i < 100000; ++i)
            binary.append(char(i * 7 % 256));
        // A line of a lone "." in an attachment must survive the dot-stuffing.
        const QString text = writeFile(dir.path(), QStringLiteral("notes.txt"), "one\r\n.\r\n..two\r\n");
        const QString chinese = writeFile(dir.path(), QStringLiteral("季度报表（最终版）.bin"), binary);

        const Outcome o = send(accountFor(sink, MailSecurity::StartTls), sampleMail({text, chinese}));
        QVERIFY2(o.accepted, qPrintable(o.statuses.join(u'|')));
        // The whole dialogue in order. The mail is announced before the connection is made, and
        // the switch to TLS adds no status of its own.
        QCOMPARE(o.statuses,
                 QStringList({QStringLiteral(" Sending Message: 年终报告 <Q4> 喆𠮷"),
                              QStringLiteral("Connecting to 127.0.0.1:%1").arg(sink.port()),
                              QStringLiteral("Connected."), QStringLiteral("Authenticating"),
                              QStringLiteral("SMTP is ready for message"),
                              QStringLiteral("    Waiting for acceptance"), QStringLiteral("Message accepted"),
                              QStringLiteral("Disconnecting."), QStringLiteral("Disconnected.")}));
        QCOMPARE(o.lastDone, o.total);

        const std::vector<SmtpSink::Received> got = sink.received();
        QCOMPARE(got.size(), std::size_t(1));
        const QJsonObject envelope = got[0].envelope;
        QCOMPARE(envelope.value("mechanism").toString(), QStringLiteral("LOGIN"));
        QCOMPARE(envelope.value("login").toString(), User);
        QVERIFY(envelope.value("tls").toBool());
        QCOMPARE(envelope.value("to").toArray().size(), 2);

        // Byte level: the headers as sent.
        const QByteArray bytes = got[0].bytes;
        // The recipient list is folded after the comma, and the blank at the start of the next
        // line marks it as a continuation.
        QVERIFY(bytes.startsWith("From: me@example.cn\r\nTo: a@example.cn,\r\n b@example.cn\r\nSubject: =?UTF-8?B?"));
        QVERIFY(bytes.contains("\r\nMIME-Version: 1.0\r\n"));
        QVERIFY(bytes.contains("Content-Type: text/html; charset=\"UTF-8\"\r\n"));
        // The percent codes are the UTF-8 bytes of 季, the first character of the attachment's
        // name. "*0*" marks the first piece of a name that is split and encoded.
        QVERIFY(bytes.contains("filename*0*=UTF-8''%E5%AD%A3"));
        // With CRLF throughout, an empty line reads CR LF CR LF, so two LFs in a row would reveal
        // a bare one.
        QVERIFY(!bytes.contains("\n\n"));
        QVERIFY(!bytes.contains(Password.toUtf8()));

        // As a mail client reads it.
        const QJsonObject mail = readMailAsClient(bytes);
        // The parser's own count of structural faults, which catches damage the byte checks above
        // don't look for.
        QCOMPARE(mail.value("defects").toInt(), 0);
        QCOMPARE(mail.value("subject").toString(), QStringLiteral("年终报告 <Q4> 喆𠮷"));
        QCOMPARE(Part(mail, 0).value("type").toString(), QStringLiteral("text/html"));
        QCOMPARE(Part(mail, 0).value("charset").toString(), QStringLiteral("utf-8"));
        const QString html = QString::fromUtf8(partData(mail, 0));
        // One stretch of text covers the order of signature, body and closing line, the escaping,
        // and the lone dot, which must arrive single.
        QVERIFY(html.contains(QStringLiteral("张三:<br/>\r\n第一行 a&lt;b &amp; c<br/>\r\n.<br/>\r\n<br/>青禾短信通发送邮件 ")));
        QCOMPARE(Part(mail, 1).value("filename").toString(), QStringLiteral("notes.txt"));
        // Both the lone "." and the line starting with ".." must come back with as many dots as
        // they had.
        QCOMPARE(partData(mail, 1), QByteArray("one\r\n.\r\n..two\r\n"));
        QCOMPARE(Part(mail, 2).value("filename").toString(), QStringLiteral("季度报表（最终版）.bin"));
        QCOMPARE(partData(mail, 2), binary);
    }

    // "tls" is what the server offers and "security" what the account asks for. The automatic
    // choice encrypts when STARTTLS is offered and goes on in the clear when it isn't.
    void smtpsAndTheAutomaticChoice_data()
    {
        QTest::addColumn<int>("tls");
        QTest::addColumn<int>("security");
        QTest::addColumn<bool>("encrypted");
        // clang-format off
        QTest::newRow("smtps")                 << int(SmtpSink::Tls::Smtps)    << int(MailSecurity::Smtps)    << true;
        QTest::newRow("auto upgrades")         << int(SmtpSink::Tls::StartTls) << int(MailSecurity::Auto)     << true;
        QTest::newRow("auto, nothing offered") << int(SmtpSink::Tls::None)     << int(MailSecurity::Auto)     << false;
        QTest::newRow("none")                  << int(SmtpSink::Tls::None)     << int(MailSecurity::None)     << false;
        // clang-format on
    }
    void smtpsAndTheAutomaticChoice()
    {
        QFETCH(int, tls);
        QFETCH(int, security);
        QFETCH(bool, encrypted);
        TestEnvironment env;
        QTemporaryDir dir;
        SmtpSink sink(dir.path(), {SmtpSink::Tls(tls), User, Password});
        QVERIFY2(sink.port() != 0, qPrintable(sink.startOutput));
        const Outcome o = send(accountFor(sink, MailSecurity(security)), sampleMail({}));
        QVERIFY2(o.accepted, qPrintable(o.statuses.join(u'|')));
        // Told once, also when the automatic choice needed a second connection.
        QCOMPARE(o.statuses.count(QStringLiteral("Connected.")), 1);
        QCOMPARE(o.statuses.last(), QStringLiteral("Disconnected."));
        const std::vector<SmtpSink::Received> got = sink.received();
        QCOMPARE(got.size(), std::size_t(1));
        // Taken from the server's record, so it proves how the mail travelled and not merely what
        // the sender believed.
        QCOMPARE(got[0].envelope.value("tls").toBool(), encrypted);
        QCOMPARE(got[0].envelope.value("login").toString(), User);
    }

    // An empty password column means the right one is used, so that each row fails for one reason.
    void failuresEndWithDisconnectedAndSendNothing_data()
    {
        QTest::addColumn<int>("tls");
        QTest::addColumn<int>("security");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("trust");
        QTest::addColumn<bool>("refuseStartTls");
        QTest::addColumn<QString>("line");
        // clang-format off
        QTest::newRow("refused login")       << int(SmtpSink::Tls::StartTls) << int(MailSecurity::StartTls) << "wrong" << true  << false << "邮件服务器拒绝登录";
        QTest::newRow("untrusted cert")      << int(SmtpSink::Tls::StartTls) << int(MailSecurity::StartTls) << ""      << false << false << "证书未通过验证";
        QTest::newRow("smtps untrusted")     << int(SmtpSink::Tls::Smtps)    << int(MailSecurity::Smtps)    << ""      << false << false << "证书未通过验证";
        // The account insists on STARTTLS and the server has none. Sending must fail here, where
        // the automatic choice would have continued unencrypted.
        QTest::newRow("starttls required")   << int(SmtpSink::Tls::None)     << int(MailSecurity::StartTls) << ""      << true  << false << "STARTTLS";
        // Even the automatic choice may not fall back to clear text once the server has offered
        // STARTTLS and then refused it.
        QTest::newRow("offered then denied") << int(SmtpSink::Tls::StartTls) << int(MailSecurity::Auto)     << ""      << true  << true  << "STARTTLS";
        // clang-format on
    }
    void failuresEndWithDisconnectedAndSendNothing()
    {
        QFETCH(int, tls);
        QFETCH(int, security);
        QFETCH(QString, password);
        QFETCH(bool, trust);
        QFETCH(bool, refuseStartTls);
        QFETCH(QString, line);
        TestEnvironment env;
        QTemporaryDir dir;
        SmtpSink::Options options{SmtpSink::Tls(tls), User, Password, refuseStartTls};
        SmtpSink sink(dir.path(), options);
        QVERIFY2(sink.port() != 0, qPrintable(sink.startOutput));
        SmtpAccount account = accountFor(sink, MailSecurity(security), trust);
        // Replaces the password on the account only; the sink keeps expecting the right one.
        if (!password.isEmpty())
            account.password = password;
        const Outcome o = send(account, sampleMail({}));
        QVERIFY(!o.accepted);
        // Matches part of a status and wants exactly one hit, so the reason is neither lost nor
        // told twice.
        QVERIFY2(o.statuses.filter(line).size() == 1, qPrintable(o.statuses.join(u'|')));
        QVERIFY(!o.statuses.contains(QStringLiteral("Message accepted")));
        // A failed sending closes with the same text as a good one. MailSendRun ends on it, so a
        // window waiting for the end would otherwise wait on.
        QCOMPARE(o.statuses.last(), QStringLiteral("Disconnected."));
        QVERIFY(sink.received().empty());
    }

    void refusedConnectionIsToldAndEnds()
    {
        TestEnvironment env;
        // A port that was just free: nothing listens there.
        QTcpServer probe;
        // Listening without a port number lets the system choose a free one, which is then
        // released again.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        SmtpAccount account;
        account.host = QStringLiteral("127.0.0.1");
        account.port = port;
        const Outcome o = send(account, sampleMail({}));
        QVERIFY(!o.accepted);
        // The four are the mail's announcement, the connecting line, the error and the disconnect.
        // Checking the number first keeps the index lookups below in range.
        QCOMPARE(o.statuses.size(), 4);
        QVERIFY(o.statuses.at(2).startsWith(QStringLiteral("无法连接发送邮件服务器")));
        QCOMPARE(o.statuses.at(3), QStringLiteral("Disconnected."));
    }

    // The worker hands every status text to the window's thread and waits
    // while it is handled, so the translated lines come in the dialogue's order.
    void theWorkerReportsInOrderOnTheOwnersThread()
    {
        TestEnvironment env;
        QTemporaryDir dir;
        SmtpSink sink(dir.path(), {SmtpSink::Tls::StartTls, User, Password});
        QVERIFY2(sink.port() != 0, qPrintable(sink.startOutput));
        // The automatic choice against a STARTTLS server, so the reports also have to stay in
        // order across the upgrade.
        TSenderThread worker(accountFor(sink, MailSecurity::Auto), sampleMail({}));
        MailSendRun run;
        QStringList lines;
        QList<int> percents;
        QEventLoop loop;
        bool onOwner = true;
        // A blocking queued connection deadlocks if sender and receiver share a thread. Passing
        // this test object as context puts the handler on the main thread while the worker emits
        // from its own.
        connect(&worker, &TSenderThread::status, this, [&](const QString& s) {
            onOwner = onOwner && QThread::currentThread() == thread();
            const MailSendRun::Step step = run.handle(s);
            lines << step.lines;
            if (step.ended)
                loop.quit();
        }, Qt::BlockingQueuedConnection);
        connect(&worker, &TSenderThread::work, this,
                [&](qint64 done, qint64 total) { percents << workPercent(done, total); },
                Qt::BlockingQueuedConnection);
        // Started after both connections are made, or the first status texts could be lost.
        worker.start();
        // Queued calls are delivered only while this loop runs, and the worker stands still until
        // each is handled. The loop quits on the step that ends the run.
        loop.exec();
        // The loop quits inside the handler of the last status, when the worker may still be
        // finishing. A QThread must not be destroyed while it runs, so the test waits for it
        // first.
        QVERIFY(worker.wait(10000));
        QVERIFY(onOwner);
        QVERIFY(run.succeeded());
        // Leaves out the first line, the announcement of the mail, and compares the translated
        // dialogue from connecting to disconnected.
        QCOMPARE(lines.mid(1), QStringList({QStringLiteral("连接发送邮件服务器: 127.0.0.1:%1").arg(sink.port()),
                                            QStringLiteral("连接正常."), QStringLiteral("正在身份验证"),
                                            QStringLiteral("正在发送邮件数据....."),
                                            QStringLiteral("发送中请等待....."), QStringLiteral("邮件发送成功完成"),
                                            QStringLiteral("服务器断开中..."), QStringLiteral("服务器以断开")}));
        // The last progress report must show the mail as completely sent, with done equal to
        // total.
        QCOMPARE(percents.last(), 100);
    }
};

// The sockets and the event loop need only a QCoreApplication, so no display is required.
QTEST_GUILESS_MAIN(TestSmtpSend)
#include "test_smtp_send.moc"
