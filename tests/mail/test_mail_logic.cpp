// The e-mail composer's rules without windows: the kept settings and the
// hand-over file, the typing aids, who joins the list, the checks of "发送",
// the body lines and body file, the status lines and the record.
#include "mail/mail_composer_logic.h"
#include "history/sent_history.h"
#include "platform/app_paths.h"
#include "session/settings_files.h"
#include "store/config_table.h"
#include "store/contact_table.h"
#include "store/content_cipher.h"
#include "store/message_recipient_table.h"
#include "store/sent_message_table.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QDir>
#include <QStringDecoder>
#include <QTest>

using Settings::MailSettings;

namespace {
// The company is derived from the name, so row("甲", ...) belongs to "公司甲"; the record test relies
// on that. The row has no contact id.
SendListRow row(const QString& name, const QString& address)
{
    return {0, name, QStringLiteral("公司") + name, address, std::nullopt};
}

// Replaces the whole send list with p0 to p(n-1) at example.cn; n = 0 leaves it empty. Tests pick
// duplicates out of this numbering, such as p1 or p3.
void fillList(int n)
{
    std::vector<SendListRow> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(row(QStringLiteral("人%1").arg(i), QStringLiteral("p%1@example.cn").arg(i)));
    SendListTable::replaceAll(rows);
}

// Saves the settings as well as returning them. prepareMail looks at the kept settings, so a test
// that means to get past them has to call this first; without it the result is SettingsIncomplete.
MailSettings keptMailbox()
{
    MailSettings s;
    s.email = QStringLiteral("me@example.cn");
    s.password = QStringLiteral("pw");
    s.server = QStringLiteral("smtp.example.cn");
    s.port = QStringLiteral("25");
    s.authenticationType = 1;
    s.account = QStringLiteral("me");
    s.signature = QStringLiteral("张三");
    Settings::saveMailSettings(s);
    return s;
}

// The boxes as a correctly filled composer would hold them, apart from the typed recipient. The
// own address equals the one keptMailbox saves.
MailBoxes boxes(const QString& typed, const QString& subject = QStringLiteral("标题"))
{
    MailBoxes b;
    b.ownAddress = QStringLiteral("me@example.cn");
    b.typed = typed;
    b.subject = subject;
    b.bodyLines = {QStringLiteral("第一行"), QStringLiteral("第二行")};
    return b;
}
} // namespace

class TestMailLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keptSettingsGoInOrderAndComeBack()
    {
        TestEnvironment env;
        MailSettings s = keptMailbox();
        // A blank port has to end up as "25" in the table, and the blanks around the server name
        // below have to be trimmed before saving.
        s.port = QStringLiteral("  ");
        s.server = QStringLiteral(" smtp.example.cn ");
        s.security = Settings::MailSecurity::Smtps;
        Settings::saveMailSettings(s);
        QCOMPARE(ConfigTable::value("emport"), QStringLiteral("25"));
        QCOMPARE(ConfigTable::value("emsmtp"), QStringLiteral("smtp.example.cn"));
        // Authentication type 1 is kept as the text "T".
        QCOMPARE(ConfigTable::value("emsfyz"), QStringLiteral("T"));
        QCOMPARE(ConfigTable::value("emqsinfo"), QStringLiteral("张三"));
        // Two sides of one rule: the stored text deciphers to the password, and it is not the
        // password itself.
        QCOMPARE(DecryptContent(*ConfigTable::value("empassword")), QStringLiteral("pw"));
        QVERIFY(*ConfigTable::value("empassword") != QStringLiteral("pw"));

        // A fresh object, so what is compared below can only have come from the table.
        MailSettings back;
        Settings::loadMailSettings(back);
        QCOMPARE(back.email, s.email);
        QCOMPARE(back.password, QStringLiteral("pw"));
        QCOMPARE(back.port, QStringLiteral("25"));
        QCOMPARE(back.authenticationType, 1);
        QCOMPARE(back.security, Settings::MailSecurity::Smtps);

        // "F" is no login; anything else is a login.
        ConfigTable::setValue("emsfyz", "F");
        // Loads into the object that still holds type 1, so the 0 must be written actively and not
        // just left at a default.
        Settings::loadMailSettings(back);
        QCOMPARE(back.authenticationType, 0);
    }

    // The clear passwords differ in shape: plain letters, hex digits in both cases, digits alone
    // and a run of capitals. Several could be mistaken for enciphered text, and each must still be
    // recognised as clear.
    void aPasswordKeptInTheClearIsTakenOverEnciphered_data()
    {
        QTest::addColumn<QString>("stored");
        // clang-format off
        QTest::newRow("letters")          << "secret";
        QTest::newRow("hex-like, lower")  << "abcdef12";
        QTest::newRow("hex-like, upper")  << "0102ABCD";
        QTest::newRow("digits")           << "123456";
        QTest::newRow("more digits")      << "88886666";
        QTest::newRow("auth code")        << "ABCDEFGHIJKLMNOP";
        // clang-format on
    }
    // Follows one password through its takeover: stored clear, loaded unchanged, saved enciphered,
    // and read back as the same text.
    void aPasswordKeptInTheClearIsTakenOverEnciphered()
    {
        QFETCH(QString, stored);
        TestEnvironment env;
        // Written straight to the table, because saveMailSettings would encipher it.
        ConfigTable::setValue("empassword", stored);
        MailSettings held;
        Settings::loadMailSettings(held);
        QCOMPARE(held.password, stored);
        Settings::saveMailSettings(held);
        QVERIFY(*ConfigTable::value("empassword") != stored);
        // Reads the enciphered form this time. The user's password must not change through being
        // saved.
        QCOMPARE(Settings::storedMailPassword(*ConfigTable::value("empassword")), stored);
    }

    void handOverCarriesEverySettingAndNoClearPassword()
    {
        TestEnvironment env;
        MailSettings s = keptMailbox();
        s.security = Settings::MailSecurity::StartTls;
        s.caFile = QStringLiteral("/etc/office-ca.pem");
        Settings::writeMailHandOver(Settings::handOverOf(s));
        // The "=" limits the search to a value that begins with the password; the two letters
        // alone might turn up elsewhere in the file.
        QVERIFY(!readFileBytes(Settings::mailIniPath()).contains("=pw"));
        MailSettings back;
        // Fills an empty object from the file, so each field compared below must have travelled
        // through it.
        Settings::takeHandOver(back, Settings::readMailHandOver());
        QCOMPARE(back.password, s.password);
        QCOMPARE(back.security, s.security);
        QCOMPARE(back.caFile, s.caFile);
        QCOMPARE(back.server, s.server);
        QCOMPARE(back.email, s.email);
    }

    void typingAidsTakeTheFirstAt()
    {
        QCOMPARE(accountOfAddress(QStringLiteral("wang@mail@corp.cn")), QStringLiteral("wang"));
        QCOMPARE(suggestedServer(QStringLiteral("wang@mail@corp.cn")), QStringLiteral("smtp.mail@corp.cn"));
        QCOMPARE(suggestedServer(QStringLiteral("a@qq.com")), QStringLiteral("smtp.qq.com"));
    }

    // The order is address, password, server. Some rows break several rules at once and expect the
    // first to be reported: "@b.cn" comes with an empty password and server but counts as a bad
    // address, and the blank password wins over the missing server.
    void settingsChecksInTheirOrder_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("stop");
        // clang-format off
        QTest::newRow("all fine")          << "a@b.cn" << "pw"  << "smtp.b.cn" << int(SettingsStop::Accepted);
        QTest::newRow("starts with @")     << "@b.cn"  << ""    << ""          << int(SettingsStop::BadAddress);
        QTest::newRow("starts with .")     << ".a@b"   << "pw"  << "s"         << int(SettingsStop::BadAddress);
        QTest::newRow("ends with .")       << "a@b."   << "pw"  << "s"         << int(SettingsStop::BadAddress);
        QTest::newRow("no dot")            << "a@b"    << "pw"  << "s"         << int(SettingsStop::BadAddress);
        QTest::newRow("a blank")           << "a b@c.d" << "pw" << "s"         << int(SettingsStop::BadAddress);
        // Three blanks count as no password; the next row does the same with two blanks for the
        // server.
        QTest::newRow("blank password")    << "a@b.cn" << "   " << ""          << int(SettingsStop::NoPassword);
        QTest::newRow("no server")         << "a@b.cn" << "pw"  << "  "        << int(SettingsStop::NoServer);
        // clang-format on
    }
    void settingsChecksInTheirOrder()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, server);
        QFETCH(int, stop);
        QCOMPARE(int(checkMailboxBoxes(email, password, server)), stop);
    }

    // The list takes fifteen rows. With ten present, five of the eight new addresses fit (n0 to
    // n4) and three are left out (n5 to n7).
    void pickedAddressesFillTheListToFifteen()
    {
        TestEnvironment env;
        fillList(10);
        std::vector<SelectionRow> picked;
        // The blanks around each address must be trimmed on joining, as the comparison with the
        // last row shows.
        for (int i = 0; i < 8; ++i)
            picked.push_back({0, QStringLiteral("新%1").arg(i), QString(), QStringLiteral(" n%1@example.cn ").arg(i),
                              qint64(i + 1)});
        // Neither this invalid address nor the repeated p3 below counts as left out: that number
        // stays at 3, covering valid new addresses that found no room.
        picked.push_back({0, QStringLiteral("坏"), QString(), QStringLiteral("not-an-address"), std::nullopt});
        picked.push_back({0, QStringLiteral("旧"), QString(), QStringLiteral("p3@example.cn"), std::nullopt});
        const MailJoin join = joinMailList(mailRecipientsOfPicked(picked));
        QCOMPARE(join.joined, 5);
        QCOMPARE(join.leftOut, 3);
        QCOMPARE(SendListTable::count(), 15);
        QCOMPARE(SendListTable::all().back().tel, QStringLiteral("n4@example.cn"));

        // A repeated address joins once; a full list takes none.
        SendListTable::clear();
        // Here the repeat is inside the batch itself and not against the list. Two rows join, and
        // the dropped repeat isn't reported as left out.
        const MailJoin twice =
            joinMailList({row("a", "x@example.cn"), row("b", "x@example.cn"), row("c", "y@example.cn")});
        QCOMPARE(twice.joined, 2);
        QCOMPARE(twice.leftOut, 0);
    }

    // An address is trimmed and taken as it is, a bare number gets "@qq.com" added, and a member
    // with neither is skipped. Three members therefore give two rows, and the contact key 7 goes
    // along as the row's id.
    void groupMembersByAddressOrQqNumber()
    {
        SmsGroupMember withMail;
        withMail.name = QStringLiteral("甲");
        withMail.email = QStringLiteral(" jia@example.cn ");
        withMail.lxr_id = 7;
        SmsGroupMember bareQq;
        bareQq.name = QStringLiteral("乙");
        bareQq.email = QStringLiteral("10001");
        SmsGroupMember none;
        none.name = QStringLiteral("丙");
        const std::vector<SendListRow> rows = mailRecipientsOfMembers({withMail, bareQq, none});
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows[0].tel, QStringLiteral("jia@example.cn"));
        QCOMPARE(rows[0].id, std::optional<qint64>(7));
        QCOMPARE(rows[1].tel, QStringLiteral("10001@qq.com"));
    }

    // Each row fails at the named check, and several would fail later ones too, which pins the
    // order: mailbox, recipient, typed address, subject.
    void sendChecksInTheirOrder_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("listRows");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<int>("stop");
        // clang-format off
        QTest::newRow("no mailbox first")  << ""             << ""            << 0 << ""        << int(MailStop::NeedMailbox);
        QTest::newRow("no recipient")      << "me@example.cn" << "  "         << 0 << ""        << int(MailStop::NoRecipient);
        // Three valid list rows don't make up for a bad typed address; the check comes before the
        // empty subject is noticed.
        QTest::newRow("bad typed")         << "me@example.cn" << "x@y"        << 3 << ""        << int(MailStop::BadTypedAddress);
        // A line break inside an address or subject would end the header line early, so text after
        // it could be read as a header of its own. The LF row further down shows this with "Bcc:".
        QTest::newRow("typed with CR")     << "me@example.cn" << "x@y.cn\rz"  << 0 << "s"       << int(MailStop::BadTypedAddress);
        // Nothing is typed, but one list row is enough to count as a recipient, so the check moves
        // on to the blank subject.
        QTest::newRow("no subject")        << "me@example.cn" << ""           << 1 << "  "      << int(MailStop::NoSubject);
        QTest::newRow("subject with LF")   << "me@example.cn" << "x@y.cn"     << 0 << "a\nBcc: z" << int(MailStop::BadSubject);
        QTest::newRow("ready")             << "me@example.cn" << "x@y.cn"     << 0 << "s"       << int(MailStop::Ready);
        // clang-format on
    }
    void sendChecksInTheirOrder()
    {
        QFETCH(QString, own);
        QFETCH(QString, typed);
        QFETCH(int, listRows);
        QFETCH(QString, subject);
        QFETCH(int, stop);
        TestEnvironment env;
        // Complete kept settings are needed here, or they would stop the mail before some of the
        // expected results could appear.
        keptMailbox();
        fillList(listRows);
        MailBoxes b = boxes(typed, subject);
        // Set after boxes(), which always puts in a valid own address.
        b.ownAddress = own;
        const PreparedMail p = prepareMail(b, SendListTable::all(), {});
        QCOMPARE(int(p.stop), stop);
    }

    // The typed address goes first and its twin in the list is dropped. With p0, p1 and p2 listed
    // and p1 typed, the order becomes p1, p0, p2, and two list rows remain.
    void aTypedAddressAlsoListedIsSentOnce()
    {
        TestEnvironment env;
        keptMailbox();
        fillList(3);
        MailBoxes b = boxes(QStringLiteral(" p1@example.cn "));
        // Read back from the table so that the rows carry the rowId values the dropped row is
        // identified by.
        const std::vector<SendListRow> list = SendListTable::all();
        const PreparedMail p = prepareMail(b, list, {});
        QCOMPARE(int(p.stop), int(MailStop::Ready));
        QCOMPARE(p.mail.to, QStringList({"p1@example.cn", "p0@example.cn", "p2@example.cn"}));
        QCOMPARE(p.droppedListRows, std::vector<qint64>{list[1].rowId});
        QCOMPARE(p.list.size(), std::size_t(2));
    }

    void bodyLinesAndTheBodyFile()
    {
        TestEnvironment env;
        keptMailbox();
        MailBoxes b = boxes(QStringLiteral("x@y.cn"));
        // Differs from the kept signature on purpose; prepareMail changes the boxes it is given
        // and puts the kept one back.
        b.signature = QStringLiteral("edited since");
        const QString attachment = env.programFile(QStringLiteral("a.txt"));
        // The temporary QFile creates an empty file and closes it at the end of the statement. The
        // other attachment, gone.txt, is not created.
        QFile(attachment).open(QIODevice::WriteOnly);
        b.attachments = {env.programFile(QStringLiteral("gone.txt")), attachment};
        const PreparedMail p = prepareMail(b, {}, {});
        QCOMPARE(int(p.stop), int(MailStop::Ready));
        // The kept signature comes back over an edited one.
        QCOMPARE(b.signature, QStringLiteral("张三"));
        const QStringList raw = rawBodyLines(b.signature, b.bodyLines);
        // One signature line, two body lines and the closing line with the product page.
        QCOMPARE(raw.size(), 4);
        QCOMPARE(raw.at(0), QStringLiteral("张三:<br/>"));
        QCOMPARE(raw.at(2), QStringLiteral("第二行<br/>"));
        QCOMPARE(raw.at(3), QStringLiteral("<br/>青禾短信通发送邮件 ") + productPageUrl());
        QVERIFY(productPageUrl().endsWith(QStringLiteral("/sp/")));
        // A blank signature adds no line of its own, so one fewer than above.
        QCOMPARE(rawBodyLines(QStringLiteral("  "), b.bodyLines).size(), 3);
        QCOMPARE(htmlBodyLines({}, {QStringLiteral("a<b>&")}).first(), QStringLiteral("a&lt;b&gt;&amp;<br/>"));

        // The body file first, in GB18030; a missing file left out.
        QCOMPARE(p.mail.attachments, QStringList({bodyFilePath(), attachment}));
        // The path is cleaned before comparing, since a trailing slash or a ".." in the folder
        // name would spoil a plain text comparison.
        QVERIFY(bodyFilePath().startsWith(QDir::cleanPath(AppPaths::tempDir())));
        QStringDecoder gb18030("GB18030");
        // Lines are joined with CRLF, and the last one ends with CRLF too.
        QCOMPARE(QString(gb18030.decode(readFileBytes(bodyFilePath()))), raw.join(QStringLiteral("\r\n")) + "\r\n");
    }

    // A folder at the file's path makes opening it for writing fail whatever the user's rights.
    // Failing to write the body must stop the mail and tell the user that nothing was sent.
    void aBodyFileThatCannotBeWrittenSendsNothing()
    {
        TestEnvironment env;
        keptMailbox();
        // A folder in the file's place.
        QDir().mkpath(bodyFilePath());
        MailBoxes b = boxes(QStringLiteral("x@y.cn"));
        const PreparedMail p = prepareMail(b, {}, {});
        QCOMPARE(int(p.stop), int(MailStop::BodyFileFailed));
        QVERIFY(p.message.contains(QStringLiteral("邮件没有发送")));
    }

    // No mailbox is kept here, while the boxes hold an own address and so pass the first check.
    // The result is a stop with an empty message, leaving nothing to display.
    void incompleteSettingsStopSilently()
    {
        TestEnvironment env;
        MailBoxes b = boxes(QStringLiteral("x@y.cn"));
        const PreparedMail p = prepareMail(b, {}, {});
        QCOMPARE(int(p.stop), int(MailStop::SettingsIncomplete));
        QVERIFY(p.message.isEmpty());
    }

    // Translation works on the sender's exact texts, leading blanks included. One status can give
    // two lines, and the part after a known prefix, such as the host or the subject, is carried
    // over.
    void statusTexts_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("lines");
        // clang-format off
        QTest::newRow("socket connected") << "Socket Connected"           << QStringList{"连接中...", "连接正常."};
        QTest::newRow("disconnected")     << "Disconnected."              << QStringList{"服务器以断开"};
        QTest::newRow("connecting")       << "Connecting to smtp.a.cn:25" << QStringList{"连接发送邮件服务器: smtp.a.cn:25"};
        QTest::newRow("sending")          << " Sending Message: 标题"     << QStringList{"正在准备发送邮件: 标题"};
        QTest::newRow("waiting")          << "    Waiting for acceptance" << QStringList{"发送中请等待....."};
        // A text without a translation passes through unchanged, which lets error messages that
        // are already in Chinese reach the user.
        QTest::newRow("no match")         << "无法连接发送邮件服务器：x"   << QStringList{"无法连接发送邮件服务器：x"};
        // Compare the first row: lower-case "connected" matches nothing and comes back as it is.
        QTest::newRow("case counts")      << "connected"                  << QStringList{"connected"};
        // clang-format on
    }
    void statusTexts()
    {
        QFETCH(QString, status);
        QFETCH(QStringList, lines);
        QCOMPARE(translateMailStatus(status), lines);
    }

    // Acceptance marks success but doesn't end a run; "Disconnected." does that.
    void aRunSucceedsOnlyWhenAccepted()
    {
        MailSendRun run;
        QVERIFY(!run.handle(QStringLiteral("Message accepted")).ended);
        QVERIFY(run.succeeded());
        QVERIFY(run.handle(QStringLiteral("Disconnected.")).ended);
        MailSendRun none;
        none.handle(QStringLiteral("Message accepted"));
        // This text takes back a success already noted, and it is shown untranslated, unlike the
        // same prefix with a real subject.
        const MailSendRun::Step step = none.handle(QStringLiteral(" Sending Message: None"));
        QVERIFY(!none.succeeded());
        QCOMPARE(step.lines.last(), QStringLiteral(" Sending Message: None"));
        QCOMPARE(workTitle(5, 10), QStringLiteral("正在发送中请耐心等候: 5 of 10"));
        // Rounded down: 200 / 3 gives 66. A total of 0 can't be divided by and gives -1 instead.
        QCOMPARE(workPercent(2, 3), 66);
        QCOMPARE(workPercent(2, 0), -1);
    }

    // A typed address becomes the header's first number, trimmed, and also the first recipient
    // row. With two list rows that makes three, each pointing to the header's key.
    void theRecordIsOneHeaderWithItsRecipients()
    {
        TestEnvironment env;
        SentMail mail;
        mail.typed = QStringLiteral(" x@y.cn ");
        mail.contactText = QStringLiteral("王五 青禾");
        mail.list = {row("甲", "a@example.cn"), row("乙", "b@example.cn")};
        mail.body = QStringLiteral("第一行\r\n第二行");
        mail.operatorName = QStringLiteral("操作员");
        const qint64 key = recordSentMail(mail);
        const std::optional<SentMessage> header = SentMessageTable::find(key);
        QVERIFY(header);
        QCOMPARE(header->firstNumber, QStringLiteral("x@y.cn"));
        // The history tells a mail from a text message by this first number.
        QVERIFY(isEmailHeader(header->firstNumber));
        QCOMPARE(DecryptContent(header->content), mail.body);
        const std::vector<MessageRecipient> rows = MessageRecipientTable::ofMessage(key);
        QCOMPARE(rows.size(), std::size_t(3));
        QCOMPARE(rows[0].name, QStringLiteral("王五 青禾"));
        // Recipient rows join name and company with "->", whereas the header's first name further
        // down uses a blank.
        QCOMPARE(rows[2].name, QStringLiteral("乙->公司乙"));
        QCOMPARE(rows[2].messageKey, key);

        // Without a typed address the first list row heads it.
        mail.typed.clear();
        const std::optional<SentMessage> second = SentMessageTable::find(recordSentMail(mail));
        QCOMPARE(second->firstNumber, QStringLiteral("a@example.cn"));
        QCOMPARE(second->firstName, QStringLiteral("甲 公司甲"));
    }

    void headerTextsStayWithinTheirLimits()
    {
        // Forty characters of three UTF-8 bytes and one of four make 124 bytes, or 168 in Base64.
        // That is more than twice what one encoded word may hold, so the text must be split.
        const QByteArray subject = encodedHeaderText(QString(40, QChar(0x559C)) + QStringLiteral("𠮷"));
        // A folded header continues on a line that starts with a blank, hence the trimming. The
        // limit of 75 applies to each encoded word, its "=?" and "?=" included.
        for (const QByteArray& word : subject.split('\n')) {
            QVERIFY(word.trimmed().size() <= 75);
            QVERIFY(word.trimmed().startsWith("=?UTF-8?B?"));
        }
        // Pure ASCII needs no encoding and stays readable.
        QCOMPARE(encodedHeaderText(QStringLiteral("Plain subject")), QByteArray("Plain subject"));
        QVERIFY(hasControlCharacters(QStringLiteral("a\rb")));
        // The ">" and "," would close this address and start another, so one typed box could name
        // two recipients.
        QVERIFY(!isSendableAddress(QStringLiteral("a@b.cn>,evil@x.cn")));
    }
};

// No widgets are created here, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestMailLogic)
#include "test_mail_logic.moc"
