/*
 * Checks the login window from its start checks to the end of the program. Most tests make a
 * TestEnvironment with its own program folder, then start a login window in it as the program
 * does, and read the outcome from the prompts, the saved settings, the session and the operator
 * table. Modal windows are answered by handlers that must be registered before the click that
 * opens them, since the click does not return until the window is done. When a start check ends
 * the program, the test sees a ProcessEnded exception.
 */
#include "app/settings.h"
#include "app/ui/change_password_dialog.h"
#include "app/ui/login_window.h"
#include "app/ui/main_window.h"
#include "build_settings.h"
#include "exchange/backup.h"
#include "platform/app_error.h"
#include "platform/app_paths.h"
#include "platform/end_process.h"
#include "platform/ui/help_window.h"
#include "session/session_state.h"
#include "store/config_table.h"
#include "store/content_cipher.h"
#include "store/database.h"
#include "store/operator_table.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/ui/test_modal_runner.h"
#include "support/ui/widget_lookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {
// The login window holds this name in its hidden Edit1, and the operator's password is stored
// under it.
const QString Admin = QStringLiteral("超级用户");
const QString WrongPassword = QStringLiteral("登录密码输入错误，请重试登录密码\r如果下载第一次使用，请密码为空");
const QString ExitMessage =
    QStringLiteral("程序必须强制退出，若备份恢复请重新登录\r程序登录密码也恢复成原备份时的密码");

// A login window whose checks look only at what the test set up: its own
// shortcut folders, and process names no other program uses.
struct LoginFixture {
    explicit LoginFixture(TestEnvironment& env)
    {
        window.StartDelayMs = 0;
        // The process number makes the names differ between test programs that run at the same
        // time, so the checks do not find a process by accident.
        window.UpdaterName = QStringLiteral("no-such-updater-%1").arg(QCoreApplication::applicationPid());
        window.ProgramName = QStringLiteral("no-such-program-%1").arg(QCoreApplication::applicationPid());
        // The first two folders lie in the test's own program folder, so shortcuts written to them
        // stay off the user's desktop.
        window.Shortcuts = {env.programFile(QStringLiteral("Desktop")), env.programFile(QStringLiteral("apps")),
                            QStringLiteral("/opt/Qinghe"), QStringLiteral("/opt")};
    }
    // Starts as the program does, with the data file closed.
    void start()
    {
        // TestEnvironment normally has the data file open so that a test can fill it first. It is
        // closed here because opening it is part of the start checks. When a check ends the
        // program by exception, show() is not reached.
        Database::close();
        window.runCreationChecks();
        window.show();
    }
    QLineEdit& password() { return *childNamed<QLineEdit>(window, "Edit2"); }
    QCheckBox& remember() { return *childNamed<QCheckBox>(window, "CheckBox1"); }

    Tloginform window;
    TestModalRunner runner;
};
} // namespace

class TestLoginWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void controlsAndTexts()
    {
        TestEnvironment env;
        Tloginform w;
        QCOMPARE(w.windowTitle(), QStringLiteral("通讯录登录验证 按F1帮助"));
        QCOMPARE(childNamed<QLineEdit>(w, "Edit1")->text(), Admin);
        // The window is not shown in this test, so isVisible() would be false for each control;
        // isHidden() tells that this one was hidden on purpose.
        QVERIFY(childNamed<QLineEdit>(w, "Edit1")->isHidden());
        QCOMPARE(childNamed<QLineEdit>(w, "Edit2")->echoMode(), QLineEdit::Password);
        QCOMPARE(childNamed<QCheckBox>(w, "CheckBox1")->text(), QStringLiteral("记忆密码登录"));
        QCOMPARE(childNamed<QPushButton>(w, "Button1")->text(), QStringLiteral("登录"));
        QVERIFY(childNamed<QPushButton>(w, "Button1")
                    ->toolTip()
                    .endsWith(QString::fromUtf8(BuildSettings::InitialPasswordHint)));
        QCOMPARE(childNamed<QPushButton>(w, "Button2")->text(), QStringLiteral("取消"));
        QCOMPARE(childNamed<QPushButton>(w, "Button2")->toolTip(), QStringLiteral("退出软件"));
        QCOMPARE(childNamed<QPushButton>(w, "Button3")->text(), QStringLiteral("修改密码"));
        QCOMPARE(childNamed<QPushButton>(w, "Button3")->toolTip(), QStringLiteral("修改你的软件登录密码"));
        QStringList labels;
        for (QLabel* label : w.findChildren<QLabel*>())
            labels << label->text();
        for (const char* text : {"欢迎使用青禾短信通", "单机版", "密码",
                                 "提示：请牢记您设定的密码，否则系统无法进入", "初始安装使用密码无"})
            QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
    }

    void firstStartOnACleanSystemFolder()
    {
        TestEnvironment env;
        LoginFixture f(env);
        f.start();
        QVERIFY(env.prompt.shown.isEmpty());
        QCOMPARE(f.password().text(), QString());
        QVERIFY(f.remember().isChecked());
        QVERIFY(Database::isOpen());
        QCOMPARE(currentSession().ContactCount, 0);
        QVERIFY(QFileInfo::exists(env.programFile(QStringLiteral("apps/青禾短讯通"))));
    }

    void firstLoginRefusesAPasswordThenTakesAnEmptyOne()
    {
        TestEnvironment env;
        LoginFixture f(env);
        // An empty handler is enough: it lets the book's modal run end at once, and ran records
        // the class name.
        f.runner.on<Tsms_lxrForm>([](Tsms_lxrForm&) {});
        f.start();
        f.password().setText(QStringLiteral("123"));
        f.window.Button1Click();
        QCOMPARE(env.prompt.texts(), QStringList{WrongPassword});
        // A refused login changes nothing: the typed text stays, the book is not opened, and the
        // stored password is an empty string, which means a known operator without a password and
        // not a missing record.
        QCOMPARE(f.password().text(), QStringLiteral("123"));
        QVERIFY(f.runner.ran.isEmpty());
        QVERIFY(f.window.isVisible());
        QCOMPARE(OperatorTable::storedPassword(Admin), std::optional<QString>(QString()));

        f.password().clear();
        f.window.Button1Click();
        QCOMPARE(f.runner.ran, QStringList{QStringLiteral("Tsms_lxrForm")});
        QCOMPARE(currentSession().OperatorName, Admin);
        QVERIFY(!f.window.isVisible());
    }

    void passwordIgnoresCaseAndFillsTheSession()
    {
        TestEnvironment env;
        OperatorTable::addOperator(Admin, EncryptContent(QStringLiteral("Ab1")));
        ConfigTable::setEncipheredValue(QStringLiteral("count"), QStringLiteral("8801234"));
        ConfigTable::setEncipheredValue(QStringLiteral("ekey"), QStringLiteral("gwpass"));
        LoginFixture f(env);
        QString accountSeenByMain;
        // The account is read inside the handler, which proves that the session is filled before
        // the book opens and not after.
        f.runner.on<Tsms_lxrForm>([&](Tsms_lxrForm&) { accountSeenByMain = currentSession().GatewayAccount; });
        f.start();
        f.password().setText(QStringLiteral("aB1"));
        f.window.Button1Click();
        QVERIFY(env.prompt.shown.isEmpty());
        QCOMPARE(accountSeenByMain, QStringLiteral("8801234"));
        QCOMPARE(currentSession().GatewayPassword, QStringLiteral("gwpass"));
        QCOMPARE(Settings::rememberedUser(), Admin);
        // The check ignores case but the memory keeps what was typed: "aB1", not the stored "Ab1".
        QCOMPARE(DecryptContent(Settings::rememberedPasswordCipher()), QStringLiteral("aB1"));
    }

    void failureAfterThePasswordBringsTheWindowBack()
    {
        TestEnvironment env;
        // A plain value where an enciphered one is expected makes the reading of the account fail
        // after the empty password has passed. The error goes on to the caller, and the window
        // must be visible again.
        ConfigTable::setValue(QStringLiteral("count"), QStringLiteral("not a cipher"));
        LoginFixture f(env);
        f.runner.on<Tsms_lxrForm>([](Tsms_lxrForm&) {});
        f.start();
        QVERIFY_THROWS_EXCEPTION(AppError, f.window.Button1Click());
        QVERIFY(f.window.isVisible());
        QVERIFY(f.runner.ran.isEmpty());
    }

    void rememberOffClearsTheMemoryForTheNextStart()
    {
        TestEnvironment env;
        OperatorTable::addOperator(Admin, EncryptContent(QStringLiteral("PW")));
        {
            // Each start gets its own fixture and block, so the earlier window is destroyed before
            // the next one; only the environment's settings and data file carry over.
            LoginFixture f(env);
            f.runner.on<Tsms_lxrForm>([](Tsms_lxrForm&) {});
            f.start();
            f.password().setText(QStringLiteral("pw"));
            f.window.Button1Click();
        }
        {
            LoginFixture f(env);
            f.runner.on<Tsms_lxrForm>([](Tsms_lxrForm&) {});
            f.start();
            QCOMPARE(f.password().text(), QStringLiteral("pw"));
            QVERIFY(f.remember().isChecked());
            f.remember().setChecked(false);
            // The login still succeeds with the box off, and it wipes the remembered name and
            // password and saves the choice itself.
            f.window.Button1Click();
        }
        QCOMPARE(Settings::rememberedUser(), QString());
        QCOMPARE(Settings::rememberedPasswordCipher(), QString());
        QVERIFY(!Settings::rememberPassword());
        LoginFixture next(env);
        next.start();
        QCOMPARE(next.password().text(), QString());
        QVERIFY(!next.remember().isChecked());
    }

    void cancelWritesTheMemoryAndCloses()
    {
        TestEnvironment env;
        LoginFixture f(env);
        f.start();
        f.password().setText(QStringLiteral("typed"));
        // The password is not checked on cancel: "typed" is remembered although it is not the
        // operator's password.
        f.window.Button2Click();
        QVERIFY(!f.window.isVisible());
        QCOMPARE(DecryptContent(Settings::rememberedPasswordCipher()), QStringLiteral("typed"));
        QVERIFY(f.runner.ran.isEmpty());
    }

    void changeOfPassword()
    {
        TestEnvironment env;
        OperatorTable::addOperator(Admin, EncryptContent(QStringLiteral("Old")));
        LoginFixture f(env);
        f.start();
        // The old password typed in lower case passes: the dialog folds it.
        f.runner.once<Txgmmform>([&](Txgmmform& d) {
            QCOMPARE(childNamed<QLineEdit>(d, "Edit1")->text(), Admin);
            childNamed<QLineEdit>(d, "Edit2")->setText(QStringLiteral("old"));
            // Blanks around the new password and its case are dropped before the comparison, so "
            // new1 " and "NEW1" agree and "NEW1" is stored.
            childNamed<QLineEdit>(d, "Edit3")->setText(QStringLiteral("  new1 "));
            childNamed<QLineEdit>(d, "Edit4")->setText(QStringLiteral("NEW1"));
            childNamed<QPushButton>(d, "Button1")->click();
        });
        f.window.Button3Click();
        QVERIFY(env.prompt.shown.isEmpty());
        QCOMPARE(DecryptContent(*OperatorTable::storedPassword(Admin)), QStringLiteral("NEW1"));

        // Cancelled: nothing changes.
        f.runner.once<Txgmmform>([&](Txgmmform& d) {
            // The old password is right and the new ones agree, so nothing but the cancel can stop
            // the change.
            childNamed<QLineEdit>(d, "Edit2")->setText(QStringLiteral("NEW1"));
            childNamed<QLineEdit>(d, "Edit3")->setText(QStringLiteral("X"));
            childNamed<QLineEdit>(d, "Edit4")->setText(QStringLiteral("X"));
            childNamed<QPushButton>(d, "Button2")->click();
        });
        f.window.Button3Click();
        QCOMPARE(DecryptContent(*OperatorTable::storedPassword(Admin)), QStringLiteral("NEW1"));
    }

    // The order of the checks is old password, blank, confirmation, and the first two rows break
    // later rules as well to prove it. "old wrong" also has an empty new password and a different
    // confirmation, yet gives the first message alone.
    void changeOfPasswordShowsTheFirstFailedCheck_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::newRow("old wrong") << "oldx"
                                   << ""
                                   << "a"
                                   << "原密码输入错误";
        QTest::newRow("new blank") << " old "
                                   << "   "
                                   << "a"
                                   << "密码不能为空";
        QTest::newRow("mismatch") << "OLD"
                                  << "a"
                                  << "b"
                                  << "确认密码不一致";
    }
    void changeOfPasswordShowsTheFirstFailedCheck()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        TestEnvironment env;
        // The dialog gets the expected password in plain text. The row with " old " passes against
        // "OLD" because the entry is trimmed and folded first.
        Txgmmform d(Admin, QStringLiteral("OLD"));
        childNamed<QLineEdit>(d, "Edit2")->setText(old);
        childNamed<QLineEdit>(d, "Edit3")->setText(fresh);
        childNamed<QLineEdit>(d, "Edit4")->setText(confirmation);
        d.Button1Click();
        QCOMPARE(env.prompt.texts(), QStringList{message});
        QVERIFY(!d.Confirmed);
    }

    void typedLettersTurnUpperCase()
    {
        TestEnvironment env;
        Txgmmform d(Admin, QString());
        QLineEdit* box = childNamed<QLineEdit>(d, "Edit3");
        QCOMPARE(box->echoMode(), QLineEdit::Password);
        QTest::keyClicks(box, QStringLiteral("ab1"));
        QCOMPARE(box->text(), QStringLiteral("AB1"));
    }

    // Passwords show as stars, and a password's cipher (2 + 2 characters per
    // GBK byte) must fit kemploee.ksmzpass (50): 24 bytes at most.
    void passwordBoxesShowStarsAndKeepTheCipherInItsColumn()
    {
        TestEnvironment env;
        // An operator without a password, so the dialog's old password box can stay empty in the
        // handler below.
        OperatorTable::addOperator(Admin, QString());
        LoginFixture f(env);
        f.start();
        QTest::keyClicks(&f.password(), QStringLiteral("ab1"));
        QCOMPARE(f.password().displayText(), QStringLiteral("***"));

        f.runner.once<Txgmmform>([&](Txgmmform& d) {
            QLineEdit* fresh = childNamed<QLineEdit>(d, "Edit3");
            // These letters take one byte each, so 24 of the 30 typed are kept.
            QTest::keyClicks(fresh, QString(30, u'a'));
            QCOMPARE(fresh->text(), QString(24, u'A'));
            QCOMPARE(fresh->displayText(), QString(24, u'*'));
            fresh->clear();
            for (int i = 0; i < 13; ++i)
                fresh->insert(QStringLiteral("汉")); // two bytes each
            // Twelve of the characters take 24 bytes; the thirteenth would make 26 and is not
            // taken.
            QCOMPARE(fresh->text(), QString(12, u'汉'));
            childNamed<QLineEdit>(d, "Edit4")->setText(fresh->text());
            childNamed<QPushButton>(d, "Button1")->click();
        });
        f.window.Button3Click();
        QCOMPARE(DecryptContent(*OperatorTable::storedPassword(Admin)), QString(12, u'汉'));
        // 2 + 2 × 24 bytes = 50, the full width of the column.
        QCOMPARE(OperatorTable::storedPassword(Admin)->size(), 50);
    }

    void updaterRunningEndsTheStart()
    {
        TestEnvironment env;
        LoginFixture f(env);
        // This very test program stands in for a running updater.
        f.window.UpdaterName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        // In the tests the end of the process arrives as this exception, so the checks after it
        // can still run.
        QVERIFY_THROWS_EXCEPTION(ProcessEnded, f.start());
        QCOMPARE(env.prompt.texts(),
                 QStringList{QStringLiteral(
                     "程序检测青禾短信通软件正在运行自动升级\r请等待自动升级程序运行结束在运行该软件")});
    }

    void oneCopyCountsItselfOnly()
    {
        TestEnvironment env;
        LoginFixture f(env);
        // The running test program is itself one match for this name, and that one match must not
        // be reported as a second copy.
        f.window.ProgramName = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUpper();
        f.start();
        QVERIFY(env.prompt.shown.isEmpty());
    }

    void damagedDataFileLeadsThroughTheRestore()
    {
        TestEnvironment env({.copyDataFile = false, .openDatabase = false});
        QDir().mkpath(backupFolder());
        const QString backup = backupFolder() + QStringLiteral("/zaveve2026年12月1日备份.mdb");
        // A copy of the delivered data file serves as the backup, while 2048 equal bytes are
        // written as the data file, so that file exists but cannot be read as one.
        QVERIFY(QFile::copy(TestEnvironment::deliveredDataFile(), backup));
        QFile garbage(env.dataFile());
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(2048, '\x5a'));
        garbage.close();

        LoginFixture f(env);
        // Both answers are queued before the start: Yes to the restore question, then the file to
        // restore from. The file choice adds no text of its own, so four remain: damage, question,
        // success, exit.
        env.prompt.answerQuestion(true);
        env.prompt.answerOpenFile(backup);
        QVERIFY_THROWS_EXCEPTION(ProcessEnded, f.start());
        const QStringList texts = env.prompt.texts();
        QCOMPARE(texts.size(), 4);
        QVERIFY(texts[0].startsWith(QStringLiteral("程序检测你的数据文件发生损坏，你只能从备份中恢复数据\r")));
        QVERIFY(texts[0].contains(QString::fromUtf8(BuildSettings::DownloadUrl) +
                                  QStringLiteral("在从原来导出excel文件中导入通讯录")));
        QVERIFY(texts[1].startsWith(QStringLiteral("你确信要恢复青禾短信数据文件吗?")));
        QCOMPARE(texts[2], QStringLiteral("数据成功从备份文件恢复"));
        QCOMPARE(texts[3], ExitMessage);
        QCOMPARE(readFileBytes(env.dataFile()), readFileBytes(backup));
    }

    void missingDataFileDisablesLoginAndEnds()
    {
        TestEnvironment env({.copyDataFile = false, .openDatabase = false});
        LoginFixture f(env);
        QVERIFY_THROWS_EXCEPTION(ProcessEnded, f.start()); // restore question answered No
        const QStringList texts = env.prompt.texts();
        // The three texts are the failed connection, the restore question and the exit message.
        // The login and password buttons are off by then, and the failed attempt has not left an
        // empty data file.
        QCOMPARE(texts.size(), 3);
        QVERIFY(
            texts[0].startsWith(QStringLiteral("连接数据库文件失败,zaveve.mdb数据文件必须和运行程序在同一目录")));
        QVERIFY(texts[0].endsWith(QString::fromUtf8(BuildSettings::VendorUrl) +
                                  QStringLiteral("\r系统将引导你尝试从备份恢复数据文件")));
        QCOMPARE(texts[2], ExitMessage);
        QVERIFY(!childNamed<QPushButton>(f.window, "Button1")->isEnabled());
        QVERIFY(!childNamed<QPushButton>(f.window, "Button3")->isEnabled());
        QVERIFY(!QFileInfo::exists(env.dataFile()));
    }

    void helpLinkAndFocus()
    {
        TestEnvironment env;
        LoginFixture f(env);
        f.start();
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QTest::keyClick(&f.password(), Qt::Key_F1);
        QCOMPARE(env.desktop.openedUrls.size(), 1);
        QVERIFY(env.desktop.openedUrls.first().endsWith(QStringLiteral("/help/login.html")));
        // Without the desktop's opener the manual shows in the program's own window.
        env.desktop.openerPresent = false;
        QTest::keyClick(&f.password(), Qt::Key_F1);
        QVERIFY(env.prompt.shown.isEmpty());
        auto* help = f.window.findChild<HelpWindow*>();
        QVERIFY(help && help->isVisible());
        QVERIFY(help->Browser->source().toString().endsWith(QStringLiteral("/help/login.html")));
        help->close();

        env.desktop.openedUrls.clear();
        Q_EMIT childNamed<QLabel>(f.window, "Label7")->linkActivated(QString::fromUtf8(BuildSettings::VendorUrl));
        QCOMPARE(env.desktop.openedUrls, QStringList{QString::fromUtf8(BuildSettings::VendorUrl)});

        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&f.window, &activate);
        QCOMPARE(f.window.focusWidget(), childNamed<QPushButton>(f.window, "Button1"));
    }

    void closingTheMainWindowEndsTheProgram()
    {
        TestEnvironment env;
        LoginFixture f(env);
        f.runner.on<Tsms_lxrForm>([](Tsms_lxrForm& main) { main.accept(); });
        f.start();
        // The click is posted so that it runs inside exec(): a request to quit made before the
        // loop starts has no effect. If the program does not end, the second timer leaves the loop
        // with 99 after 20 seconds, and the comparison fails instead of hanging.
        QTimer::singleShot(0, &f.window, [&] { f.window.Button1Click(); });
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(99); });
        QCOMPARE(QApplication::exec(), 0);
    }
};

QTEST_MAIN(TestLoginWindow)
#include "test_login_window.moc"
