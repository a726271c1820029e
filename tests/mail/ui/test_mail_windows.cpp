// The e-mail windows as an operator uses them: the mailbox settings dialog's
// typing aids and checks, the composer's list limits, a send through a real
// SMTP server on loopback with STARTTLS and login (and a refused login), the
// history listing the mail and handing its body back.
#include "contacts/contact_book.h"
#include "contacts/ui/email_contact_picker.h"
#include "contacts/ui/send_list_panel.h"
#include "contacts/ui/sms_group_manager.h"
#include "mail/mail_settings.h"
#include "mail/ui/mail_composer.h"
#include "mail/ui/mail_history_window.h"
#include "mail/ui/smtp_settings_dialog.h"
#include "platform/app_error.h"
#include "session/session_state.h"
#include "session/settings_files.h"
#include "store/config_table.h"
#include "store/contact_table.h"
#include "store/send_list_table.h"
#include "store/sms_group_member_table.h"
#include "store/sms_group_table.h"
#include "support/smtp_sink.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/ui/test_modal_runner.h"
#include "support/ui/widget_lookup.h"

#include "../mail_reading.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString Operator = QStringLiteral("操作员");

// The address field shows its verdict through the palette's Text colour, so the tests read it
// here: red for an address that will not do yet, black for one that will.
QColor textColour(QWidget* w)
{
    return w->palette().color(QPalette::Text);
}

// Writes straight to the contact table. A ContactBook learns of the row only when it is loaded, so
// the tests add their contacts before they call load().
qint64 addContact(const QString& name, const QString& company, const QString& email)
{
    Contact c;
    c.name = name;
    c.company = company;
    c.email = email;
    return ContactTable::insert(c);
}

void fillList(int n)
{
    std::vector<SendListRow> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({0, QStringLiteral("人%1").arg(i), QString(), QStringLiteral("p%1@example.cn").arg(i), {}});
    SendListTable::replaceAll(rows);
}

// The settings dialog filled as a new user fills it, for the sink.
void answerSettings(TestModalRunner& runner, const SmtpSink& sink)
{
    // Only arms the answer; the dialog opens later, when the test presses Button4Click, so this
    // must come first. The lambda keeps a reference to the sink, which therefore has to outlive
    // that press.
    runner.once<TsmtpsetForm>([&sink](TsmtpsetForm& d) {
        d.edtEmail->setText(QStringLiteral("me@example.cn"));
        d.edtEmailEnter();
        d.edtPassword->setText(QStringLiteral("pw"));
        // Typed after edtEmailEnter, because entering an address can put a suggested server name
        // in this field, and the test needs the loopback address to stand.
        d.SMTPServer->setText(QStringLiteral("127.0.0.1"));
        d.SMTPPort->setText(QString::number(sink.port()));
        d.cboAuthType->setCurrentIndex(1); // 身份验证
        d.cboSecurity->setCurrentIndex(2); // STARTTLS
        d.edtCaFile->setText(sink.caFile());
        d.Button1Click();
    });
}

// Presses send and reports whether the send ended, not whether it succeeded; callers check
// SendResult() for that. It returns false when the press starts no send, or when no end comes
// within 30 seconds.
bool sendAndWait(TsmtpsendForm& w)
{
    // The spy must exist before the press, since a send can end inside Button5Click. In that case
    // wait() would look for a further signal and time out, so the count already taken decides.
    QSignalSpy ended(&w, &TsmtpsendForm::sendEnded);
    w.Button5Click();
    return w.sending() ? ended.wait(30000) : ended.count() > 0;
}
} // namespace

// The slots share no state: each makes its own TestEnvironment as its first local, so it is
// destroyed last, after the windows that use it. Handlers such as Button5Click are mostly called
// directly, and an answer to a dialog or question has to be queued before the call that brings it
// up.
class TestMailWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void settingsDialogAidsAndChecks()
    {
        TestEnvironment env;
        TsmtpsetForm d;
        d.show();
        d.activateWindow();
        // Key presses and the focus check below depend on the window being the active one. Without
        // this wait focusWidget() could still be null.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.edtEmail->setFocus();
        QTest::keyClicks(d.edtEmail, QStringLiteral("wang@"));
        QCOMPARE(textColour(d.edtEmail), QColor(Qt::red));
        QTest::keyClicks(d.edtEmail, QStringLiteral("mail@corp.cn"));
        QCOMPARE(textColour(d.edtEmail), QColor(Qt::black));
        QCOMPARE(d.edtAccount->text(), QStringLiteral("wang"));
        QVERIFY(!d.edtAccount->isVisible());
        QTest::keyClick(d.edtEmail, Qt::Key_Return);
        QCOMPARE(d.SMTPServer->text(), QStringLiteral("smtp.mail@corp.cn"));
        QCOMPARE(QApplication::focusWidget(), d.edtPassword);

        // Checks in order; an empty server gets the suggestion, a second press takes it.
        d.edtPassword->setText(QStringLiteral("   "));
        // Two fields are now wrong at once, a password of three spaces and no server. The message
        // that follows shows that the password is checked first and that blanks alone count as
        // empty.
        d.SMTPServer->clear();
        d.Button1Click();
        QCOMPARE(env.prompt.lastText(), QStringLiteral("邮箱密码不可能为空"));
        d.edtPassword->setText(QStringLiteral("pw"));
        d.Button1Click();
        QVERIFY(env.prompt.lastText().startsWith(QStringLiteral("没有输入SMTP 邮箱发送服务器的地址")));
        // The suggestion is put in selected, so typing replaces it while a second press accepts
        // it. Until then nothing is accepted and no mail ini file is written.
        QCOMPARE(d.SMTPServer->selectedText(), QStringLiteral("smtp.mail@corp.cn"));
        QVERIFY(!d.Accepted);
        QVERIFY(!QFile::exists(Settings::mailIniPath()));
        d.Button1Click();
        QVERIFY(d.Accepted);
        // The password must not stand in the file as plain text after an equals sign, yet
        // readMailHandOver has to give the same "pw" back. The two checks belong together.
        QVERIFY(!readFileBytes(Settings::mailIniPath()).contains("=pw"));
        QCOMPARE(Settings::readMailHandOver().serverPassword, QStringLiteral("pw"));
    }

    void cancellingTheSettingsKeepsWhatWasKept()
    {
        TestEnvironment env;
        TestModalRunner runner;
        Settings::MailSettings kept;
        kept.email = QStringLiteral("old@example.cn");
        kept.server = QStringLiteral("smtp.example.cn");
        Settings::saveMailSettings(kept);
        // A QCOMPARE that fails inside this lambda returns from the lambda only. The Button2Click
        // below it would then be skipped, while the test function itself carries on.
        runner.once<TsmtpsetForm>([](TsmtpsetForm& d) {
            QCOMPARE(d.edtEmail->text(), QStringLiteral("old@example.cn"));
            d.edtEmail->setText(QStringLiteral("new@example.cn"));
            d.Button2Click();
        });
        TsmtpsendForm w(nullptr, Operator);
        w.Button4Click();
        QCOMPARE(w.Edit1->text(), QStringLiteral("old@example.cn"));
        QCOMPARE(ConfigTable::value(QStringLiteral("ememail")), QStringLiteral("old@example.cn"));
        // The ini file must be absent here, which also shows that saveMailSettings alone does not
        // create it; the kept address is in the config table.
        QVERIFY(!QFile::exists(Settings::mailIniPath()));
    }

    void theListHoldsFifteen()
    {
        TestEnvironment env;
        TestModalRunner runner;
        for (int i = 0; i < 8; ++i)
            addContact(QStringLiteral("新%1").arg(i), QStringLiteral("公司"), QStringLiteral("n%1@example.cn").arg(i));
        ContactBook book;
        book.load();
        book.finishLoading();
        book.makeCurrent();
        TsmtpsendForm w(nullptr, Operator);
        // Ten rows are stored and eight contacts wait in the picker, with different addresses. 10
        // + 8 = 18 passes the limit, so only five of the eight can be added and the list stops at
        // 15.
        fillList(10);
        runner.once<Tfind_emForm>([&](Tfind_emForm& picker) {
            // The yes is queued before Button2Click, which asks for confirmation; Button1Click
            // then closes the picker with its choice.
            env.prompt.answerQuestion(true);
            picker.Button2Click();
            picker.Button1Click();
        });
        w.Button1Click();
        QCOMPARE(SendListTable::count(), 15);
        QCOMPARE(w.SendList->Edit9->text(), QStringLiteral("15"));
        QCOMPARE(env.prompt.lastText(), QStringLiteral("软件限制一次发送邮件最多群发数量为15人\r不允许在添加群发人员了，请分次发送"));
        // The list is full now, so the press is refused before a picker opens. That is why
        // runner.ran still holds a single entry at the end, even after Button8Click.
        w.Button1Click();
        QCOMPARE(env.prompt.lastText(), QStringLiteral("软件强制限制群发人数不超过15人\r你不能在添加收件人"));
        w.Button8Click();
        QCOMPARE(env.prompt.lastText(), QStringLiteral("软件限制短信群发数量为15人不能在添加收信人"));
        QCOMPARE(runner.ran, QStringList{QStringLiteral("Tfind_emForm")});
    }

    // As a new user would: the mailbox set up, a typed address, three picked
    // contacts and two attachments; the server gets exactly that mail, the
    // history lists it with four recipients and hands its body back.
    void aMailGoesOutIsRecordedAndComesBack()
    {
        TestEnvironment env;
        currentSession().OperatorName = Operator;
        TestModalRunner runner;
        QTemporaryDir dir;
        // The sink demands STARTTLS and the login me/pw, the same values answerSettings fills in.
        // Change one side and the other has to follow.
        SmtpSink sink(dir.path(), {SmtpSink::Tls::StartTls, QStringLiteral("me"), QStringLiteral("pw")});
        QVERIFY2(sink.port() != 0, qPrintable(sink.startOutput));
        addContact(QStringLiteral("王五"), QStringLiteral("青禾"), QStringLiteral("wang@example.cn"));
        for (const char* who : {"a", "b", "c"})
            addContact(QString::fromLatin1(who), QStringLiteral("客户"), QString::fromLatin1(who) + "@example.cn");
        ContactBook book;
        book.load();
        book.finishLoading();
        book.makeCurrent();
        const QString report = dir.filePath(QStringLiteral("年度报告.txt"));
        const QString plain = dir.filePath(QStringLiteral("data.bin"));
        // Each file holds its own path as content, so the received attachments can be told apart
        // by their bytes as well as by name.
        for (const QString& path : {report, plain}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(path.toUtf8());
        }

        TsmtpsendForm w(nullptr, Operator);
        w.show();
        answerSettings(runner, sink);
        w.Button4Click();
        QCOMPARE(w.Edit1->text(), QStringLiteral("me@example.cn"));
        QCOMPARE(ConfigTable::value(QStringLiteral("emcount")), QStringLiteral("me"));

        // Typed in mixed case on purpose: the field turns it to lower case, and the contact with
        // that address then supplies the name and company for Edit3.
        w.rcvSubject->setText(QStringLiteral("Wang@Example.cn"));
        QCOMPARE(w.rcvSubject->text(), QStringLiteral("wang@example.cn"));
        QCOMPARE(w.Edit3->text(), QStringLiteral("王五 青禾"));
        w.editSubject->setText(QStringLiteral("年终 <总结>"));
        w.Edit5->setText(QStringLiteral("张三"));
        w.MemoBody->setPlainText(QStringLiteral("第一行\n第二行 a<b"));
        runner.once<Tfind_emForm>([&](Tfind_emForm& picker) {
            // The filter leaves a, b and c, whose company is 客户, and hides 王五. The list therefore
            // gets three rows, and the typed address makes four recipients.
            picker.Edit1->setText(QStringLiteral("客户"));
            picker.ApplyFilter();
            env.prompt.answerQuestion(true);
            picker.Button2Click();
            picker.Button1Click();
        });
        w.Button1Click();
        QCOMPARE(SendListTable::count(), 3);
        env.prompt.answerOpenFile(report);
        w.Button2Click();
        env.prompt.answerOpenFile(plain);
        w.Button2Click();
        QCOMPARE(w.ListBox1->count(), 2);
        w.Button6Click(); // 退出 keeps the signature
        // Leaving only hid the window. The recipients, body and attachments entered before must
        // still be there, because the send below uses them.
        w.show();

        QVERIFY(sendAndWait(w));
        const QStringList lines = w.MemoServerStatus->toPlainText().split(u'\n');
        // The first status line is left out of the comparison; the others must match in text and
        // order.
        QCOMPARE(lines.mid(1), QStringList({QStringLiteral("连接发送邮件服务器: 127.0.0.1:%1").arg(sink.port()),
                                            QStringLiteral("连接正常."), QStringLiteral("正在身份验证"),
                                            QStringLiteral("正在发送邮件数据....."),
                                            QStringLiteral("发送中请等待....."), QStringLiteral("邮件发送成功完成"),
                                            QStringLiteral("服务器断开中..."), QStringLiteral("服务器以断开")}));
        QCOMPARE(w.SendResult(), QStringLiteral("邮件发送成功"));
        QCOMPARE(w.windowTitle(), QStringLiteral("邮件发送窗体"));
        QCOMPARE(w.ProgressBar1->value(), 100);
        QCOMPARE(SendListTable::count(), 0);
        QVERIFY(w.rcvSubject->text().isEmpty());
        QCOMPARE(w.ListBox1->count(), 0);
        QVERIFY(w.Button5->isEnabled());

        const std::vector<SmtpSink::Received> got = sink.received();
        // One message with four envelope recipients is expected, not four separate messages.
        QCOMPARE(got.size(), std::size_t(1));
        QCOMPARE(got[0].envelope.value("to").toArray().size(), 4);
        QVERIFY(got[0].envelope.value("tls").toBool());
        const QJsonObject mail = readMailAsClient(got[0].bytes);
        QCOMPARE(mail.value("subject").toString(), QStringLiteral("年终 <总结>"));
        // The signature and a colon open the body, each line ends in <br/>, and "a<b" arrives as
        // "a&lt;b". The subject is not HTML, so its angle brackets arrive as typed.
        QVERIFY(QString::fromUtf8(partData(mail, 0)).contains(QStringLiteral("张三:<br/>\r\n第一行<br/>\r\n第二行 a&lt;b<br/>")));
        // The composer adds a text copy of the body as part 1, so the operator's own files start
        // at part 2.
        QCOMPARE(Part(mail, 1).value("filename").toString(), QStringLiteral("邮件正文若有乱码请下载该文件查看.txt"));
        QCOMPARE(Part(mail, 2).value("filename").toString(), QStringLiteral("年度报告.txt"));
        QCOMPARE(partData(mail, 2), report.toUtf8());
        QCOMPARE(partData(mail, 3), plain.toUtf8());

        // A different body is typed first; otherwise the check after the history closes would pass
        // even if nothing had been handed back.
        w.MemoBody->setPlainText(QStringLiteral("别的"));
        runner.once<TemailmainForm>([](TemailmainForm& h) {
            // The mail is one row however many people got it. The four recipients appear in the
            // footer, and the typed address is the row's first.
            QCOMPARE(h.listModel()->shownCount(), 1);
            QCOMPARE(h.Footer->text(), QStringLiteral("4"));
            QCOMPARE(h.currentRow()->firstNumber, QStringLiteral("wang@example.cn"));
            h.Button7Click();
        });
        w.Button9Click();
        QCOMPARE(w.MemoBody->toPlainText(), QStringLiteral("第一行\n第二行 a<b"));
        // Leaving with 退出&Q keeps the body as it was.
        runner.once<TemailmainForm>([](TemailmainForm& h) { h.Button1->click(); });
        w.Button9Click();
        QCOMPARE(w.MemoBody->toPlainText(), QStringLiteral("第一行\n第二行 a<b"));
    }

    void aRefusedLoginKeepsTheRecipientsAndRecordsNothing()
    {
        TestEnvironment env;
        currentSession().OperatorName = Operator;
        TestModalRunner runner;
        QTemporaryDir dir;
        // The sink wants the password "other" while answerSettings types "pw", so the connection
        // and STARTTLS succeed and only the login fails.
        SmtpSink sink(dir.path(), {SmtpSink::Tls::StartTls, QStringLiteral("me"), QStringLiteral("other")});
        QVERIFY2(sink.port() != 0, qPrintable(sink.startOutput));
        TsmtpsendForm w(nullptr, Operator);
        w.show();
        answerSettings(runner, sink);
        w.Button4Click();
        fillList(2);
        w.SendList->reload();
        w.rcvSubject->setText(QStringLiteral("x@example.cn"));
        w.editSubject->setText(QStringLiteral("标题"));
        env.prompt.answerOpenFile(env.programFile(QStringLiteral("zaveve.mdb")));
        w.Button2Click();
        QVERIFY(sendAndWait(w));
        QCOMPARE(w.SendResult(), QStringLiteral("邮件发送失败"));
        const QString status = w.MemoServerStatus->toPlainText();
        QVERIFY(status.contains(QStringLiteral("邮件服务器拒绝登录")));
        QVERIFY(status.endsWith(QStringLiteral("服务器以断开")));
        // After a failure the list and the typed address stay for another try, but the attachments
        // are cleared, as they are after a success.
        QCOMPARE(SendListTable::count(), 2);
        QCOMPARE(w.rcvSubject->text(), QStringLiteral("x@example.cn"));
        QCOMPARE(w.ListBox1->count(), 0);
        QVERIFY(w.attachmentPaths().isEmpty());
        QVERIFY(w.Button4->isEnabled());
        QVERIFY(sink.received().empty());
        runner.once<TemailmainForm>([](TemailmainForm& h) { QCOMPARE(h.listModel()->shownCount(), 0); });
        w.Button9Click();
    }

    // A send still talking to the server keeps the window open; when it
    // ends, the window may go.
    void theWindowStaysWhileASendRuns()
    {
        TestEnvironment env;
        // Nothing in the test answers the client, so with security set to None the send stays at
        // waiting for the greeting for as long as the test needs.
        QTcpServer silent; // takes the connection and never greets
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        Settings::MailSettings kept;
        kept.email = QStringLiteral("me@example.cn");
        kept.server = QStringLiteral("127.0.0.1");
        kept.port = QString::number(silent.serverPort());
        kept.security = Settings::MailSecurity::None;
        Settings::saveMailSettings(kept);
        TsmtpsendForm w(nullptr, Operator);
        w.show();
        w.rcvSubject->setText(QStringLiteral("x@example.cn"));
        w.editSubject->setText(QStringLiteral("标题"));
        QSignalSpy ended(&w, &TsmtpsendForm::sendEnded);
        // Pressed directly, since sendAndWait would block until the end and the test has to act in
        // the middle of the send.
        w.Button5Click();
        QVERIFY(w.sending());
        // Wait for the connection to arrive before going on; nextPendingConnection() below returns
        // null when none is pending.
        QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), 10000);
        w.reject();
        QCOMPARE(env.prompt.lastText(), QStringLiteral("邮件正在发送中，请等待发送结束后再退出"));
        QVERIFY(w.isVisible());
        // Closing the connection breaks off the wait for a greeting. The send then ends with an
        // error and sendEnded follows, after which the same reject() does hide the window.
        silent.nextPendingConnection()->close();
        QVERIFY(ended.wait(30000));
        QVERIFY(w.MemoServerStatus->toPlainText().endsWith(QStringLiteral("服务器以断开")));
        w.reject();
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TestMailWindows)
#include "test_mail_windows.moc"
