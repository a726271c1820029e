// The account window and its three dialogs, against the local gateway.
#include "build_settings.h"
#include "platform/gbk.h"
#include "platform/locale_formats.h"
#include "session/session_state.h"
#include "sms/account_record.h"
#include "sms/gateway_account.h"
#include "sms/ui/account_change_dialog.h"
#include "sms/ui/account_window.h"
#include "sms/ui/gateway_password_dialog.h"
#include "sms/ui/register_dialog.h"
#include "store/config_table.h"
#include "support/gateway_sim.h"
#include "support/test_environment.h"
#include "support/ui/status_window_watch.h"
#include "support/ui/test_modal_runner.h"
#include "support/ui/widget_lookup.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

#include <memory>

namespace {
// The full text told after a successful fetch, its lines parted by \r. The 100 and 0.1 are what
// the local gateway answers for an account made by registeredOnGateway, so a change to the
// gateway's starting balance or price has to be followed here.
const QString Fetched = QStringLiteral("获取服务器账户金额成功\r账户余额:100\r短信计费标准:0.1");

// Takes any widget because the account window and its dialogs reuse the same box names: Edit1
// exists in each of them, so the first argument decides which one is meant.
QLineEdit* box(QWidget& window, const char* name)
{
    return childNamed<QLineEdit>(window, name);
}

// QPushButton::click emits its signal at once, so a handler that opens a modal dialog or a prompt
// has finished by the time this returns. Dialog scripts and prompt answers must therefore be
// queued before the call, and results can be checked right after it. A disabled button ignores the
// click.
void click(QWidget& window, const char* button)
{
    childNamed<QPushButton>(window, button)->click();
}

// Reads the colour from the palette, so the window need not be painted or even shown.
QColor textColour(QLineEdit* edit)
{
    return edit->palette().color(QPalette::Text);
}

AccountValues shown(const Tdxzhform& window)
{
    return window.values();
}

// Loads the record first because recordLocalAccount works on an existing set of values. Afterwards
// the balance text reads "0", not empty, and the fetch tests start from that. Needs a live Env,
// which supplies the data file.
void recordAccount(const QString& number, const QString& password)
{
    AccountValues values = loadAccountRecord();
    recordLocalAccount(values, number, password);
}

// A gateway that gives one fixed answer to every whole request, for answers
// the local gateway never gives.
class CannedGateway : public QObject {
public:
    // The answer is turned into GBK once, here, so the length sent later counts encoded bytes and
    // not characters. The object lives in the test's own thread and answers only while an event
    // loop runs there, which the code under test has to provide while it waits.
    explicit CannedGateway(const QString& answer) : m_answer(Gbk::encode(answer))
    {
        // Port 0 lets the system pick a free port; serveTheProgram then asks the server which one
        // it got.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = m_server.nextPendingConnection();
            // The socket is also the context object of this connection, so the handler goes away
            // together with the socket.
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                // TCP may deliver a request in pieces, so the bytes are gathered in a property of
                // the socket. Each connection thus has its own buffer.
                QByteArray got = s->property("got").toByteArray() + s->readAll();
                s->setProperty("got", got);
                // A request is a 4-byte little-endian length followed by that many bytes. The
                // first test guards the read of the length. With a length of 10, 13 bytes received
                // leave 13 - 4 = 9, still short, and the handler waits; at 14 it answers.
                if (got.size() < 4 || got.size() - 4 < qFromLittleEndian<qint32>(got.constData()))
                    return;
                // The answer is framed in the same way as the request: four bytes of length, then
                // the GBK text.
                QByteArray frame(4, '\0');
                qToLittleEndian<qint32>(qint32(m_answer.size()), frame.data());
                s->write(frame + m_answer);
                // Closes only after the pending bytes are written, so the answer is not cut off.
                s->disconnectFromHost();
            });
        });
    }
    // Call this after Env is built: Env points the program at the shared local gateway, and the
    // later setting is the one that counts.
    void serveTheProgram() const
    {
        qputenv("QINGHE_GATEWAY_HOST", "127.0.0.1");
        qputenv("QINGHE_GATEWAY_PORT", QByteArray::number(m_server.serverPort()));
    }

private:
    QTcpServer m_server;
    QByteArray m_answer;
};
} // namespace

// All tests share one gateway process, while each builds its own Env with a new data file.
// Accounts registered on the gateway therefore outlive a test, which is why numbers come from
// freshNumber. The usual order in a test is Env, then accounts and record, then queued dialog
// scripts and answers, then the window, since it reads record and session when created.
class TestAccountWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_simFolder;
    // Declared after the folder so that it is destroyed first: the gateway is gone before its
    // folder is removed.
    std::unique_ptr<GatewaySim> m_sim;
    // Raised before use, so the first number is 1380000 followed by 0001, that is 13800000001.
    // Four padded digits keep the length at 11 up to 9999 numbers. The fixed number 13800138000
    // used by some tests lies outside this series.
    int m_nextNumber = 0;

    // A number no test has registered yet.
    QString freshNumber() { return QStringLiteral("1380000%1").arg(++m_nextNumber, 4, 10, QLatin1Char('0')); }

    // An account the gateway knows, with a balance of 100.
    QString registeredOnGateway(const QString& password)
    {
        // Registers directly on the gateway, past the window and the local record, so a test can
        // choose separately what the program itself knows. Holder, unit and remark are fixed
        // because changingTheGatewayPassword later checks that they survived.
        const QString number = freshNumber();
        GatewayFields f;
        f.AccountNumber = number;
        f.AccountPassword = password;
        f.HolderName = QStringLiteral("王五");
        f.HolderUnit = QStringLiteral("青禾公司");
        f.HolderRemark = QStringLiteral("13900000000");
        const GatewayFields answer = DirectGateway(m_sim->endpoint()).run(Gateway::Register, f, {});
        // QVERIFY cannot be used here, since it leaves with a plain return and this function
        // returns a string. qFatal stops the whole run instead, as nothing after a failed setup
        // would mean anything.
        if (!answer.Succeeded)
            qFatal("the local gateway did not register %s: %s", qPrintable(number), qPrintable(answer.ErrorText));
        return number;
    }

    // A fresh data file whose program talks to the local gateway.
    struct Env : TestEnvironment {
        // The base class is built first, then the environment is pointed at the gateway. A test
        // that wants another host or port has to change it after this.
        explicit Env(const GatewaySim& sim) { sim.serveTheProgram(); }
        // Holds the scripts for modal dialogs. A function given to once runs while the dialog of
        // that type is open, inside the click that opened it, and ran lists the dialogs that were
        // opened.
        TestModalRunner runner;
    };

private Q_SLOTS:
    void initTestCase()
    {
        m_sim = std::make_unique<GatewaySim>(m_simFolder.path());
        // Port 0 means the gateway did not start; its output is then shown as the reason. A
        // failure in initTestCase keeps QTest from running the other tests.
        QVERIFY2(m_sim->port() != 0, qPrintable(m_sim->startOutput));
    }
    // QTest calls this before each test function and each data row. Balances and prices are
    // compared as texts such as "0.1", which a machine with a decimal comma would otherwise upset.
    void init() { LocaleFormats::overrideDecimalSeparator(u'.'); }

    void lookOfTheWindow()
    {
        Env env(*m_sim);
        Tdxzhform window;
        QCOMPARE(window.windowTitle(), QStringLiteral("青禾短信账号发送接口配置"));
        QVERIFY(!window.Quiet);
        struct Expected {
            const char* name;
            const char16_t* caption;
            const char16_t* hint;
        };
        // clang-format off
        const Expected buttons[] = {
            {"Button1", u"获取账户余额",           u"从服务器获取当前账号的短信充值"},
            {"Button2", u"注册短信账户",           u"向服务器注册新短信账号，注意一部手机只能注册一个短信账号"},
            {"Button3", u"短信账户充值",           u"连接网页，对短信账号先付款后，由公司员工完成增加账号充值金额"},
            {"Button4", u"退出",                   u""},
            {"Button5", u"账户密码找回服务",       u"连接网页后，按要求提供找回服务器注册密码"},
            {"Button6", u"更改短信服务器注册密码", u"更改服务器注册的账号登录密码"},
            {"Button7", u"更改短信账户",           u"更改本机数据库记忆的短信账户"},
            {"Button8", u"删除短信账号",           u"删除本地记忆的短信账号，服务器短信账号不删除"},
        };
        // clang-format on
        for (const Expected& b : buttons) {
            QPushButton* button = childNamed<QPushButton>(window, b.name);
            QCOMPARE(button->text(), QString::fromUtf16(b.caption));
            QCOMPARE(button->toolTip(), QString::fromUtf16(b.hint));
        }
        QVERIFY(box(window, "Edit1")->isReadOnly() && !box(window, "Edit1")->isEnabled());
        // The window is never shown here, so isVisible would be false for every box. isVisibleTo
        // asks whether the box would appear if the window did, which tells a hidden box from one
        // merely not shown yet.
        QVERIFY(!box(window, "Edit2")->isVisibleTo(&window));
        QCOMPARE(box(window, "Edit2")->echoMode(), QLineEdit::Password);
        QVERIFY(box(window, "Edit5")->isReadOnly() && box(window, "Edit3")->isReadOnly());
        QStringList labels;
        for (QLabel* label : window.findChildren<QLabel*>())
            labels << label->text();
        // Only the presence of these captions is checked, not their order or place, so further
        // labels do no harm.
        for (const char16_t* text :
             {u"短信充值余额", u"短信计费", u"元/条", u"注意计费标准从服务器获取，可能调整"})
            QVERIFY2(labels.contains(QString::fromUtf16(text)), qPrintable(QString::fromUtf16(text)));
        const QString help = childNamed<QLabel>(window, "HelpText")->text();
        QVERIFY(help.contains(QStringLiteral("【更改短信账户】")) &&
                help.contains(QStringLiteral("【注册短信账户】")));
    }

    // The register button shows in red to an operator whose session has no account.
    void registerCaptionRedWithoutAccount_data()
    {
        QTest::addColumn<QString>("sessionAccount");
        QTest::addColumn<bool>("red");
        // clang-format off
        QTest::newRow("none")    << QString()                     << true;
        // Blanks alone count as no account, just like an empty text.
        QTest::newRow("blanks")  << QStringLiteral("  ")          << true;
        QTest::newRow("account") << QStringLiteral("13800138000") << false;
        // clang-format on
    }
    void registerCaptionRedWithoutAccount()
    {
        QFETCH(QString, sessionAccount);
        QFETCH(bool, red);
        Env env(*m_sim);
        // Must be set before the window is created, as the colour is checked straight after
        // construction. The data file holds no number in any of the rows, so the session alone
        // makes the difference.
        currentSession().GatewayAccount = sessionAccount;
        Tdxzhform window;
        const QColor caption = childNamed<QPushButton>(window, "Button2")->palette().color(QPalette::ButtonText);
        QCOMPARE(caption == QColor(Qt::red), red);
    }

    // A data file without the account number shows empty boxes even where
    // old balance, price and password rows remain, and empties them.
    void creationWithoutNumberShowsNothing()
    {
        Env env(*m_sim);
        // Leaves a record with balance, price and password but no number, the state that creating
        // the window is expected to clear.
        AccountRecord::setBalanceText(QStringLiteral("12.5"));
        AccountRecord::setPriceText(QStringLiteral("0.1"));
        AccountRecord::setPassword(QStringLiteral("OLD"));
        Tdxzhform window;
        for (const char* name : {"Edit1", "Edit2", "Edit5", "Edit3"})
            QVERIFY2(box(window, name)->text().isEmpty(), name);
        // The expected value is a present but empty text. A row that does not exist would give an
        // empty optional, which is not equal to it, so this checks that the rows are blanked and
        // not removed.
        for (const char* row : {"count", "ekey", "cash", "dxjf"})
            QCOMPARE(ConfigTable::value(QString::fromLatin1(row)), std::optional<QString>(QString()));
    }

    void fetchShowsAndRecordsTheBalance()
    {
        Env env(*m_sim);
        const QString number = registeredOnGateway(QStringLiteral("PW1"));
        recordAccount(number, QStringLiteral("PW1"));
        {
            // The inner scope destroys the window before the record is read, so the checks below
            // see what reached the data file and not what the boxes hold.
            Tdxzhform window;
            QCOMPARE(box(window, "Edit5")->text(), QStringLiteral("0"));
            click(window, "Button1");
            QCOMPARE(env.prompt.texts(), QStringList{Fetched});
            QCOMPARE(box(window, "Edit5")->text(), QStringLiteral("100"));
            QCOMPARE(box(window, "Edit3")->text(), QStringLiteral("0.1"));
        }
        QCOMPARE(AccountRecord::balanceText(), std::optional<QString>(QStringLiteral("100")));
        QCOMPARE(ConfigTable::value(QStringLiteral("dxjf")), std::optional<QString>(QStringLiteral("0.1")));
        // The cash row does not hold the plain balance. Read and write it through AccountRecord,
        // whose balanceText gives back the "100" that the raw row does not show.
        QVERIFY(ConfigTable::value(QStringLiteral("cash")) != std::optional<QString>(QStringLiteral("100")));

        // Quiet: the same fetch, nothing told.
        env.prompt.clear();
        Tdxzhform quiet;
        // Quiet is a plain member set after construction; it has to be set before the fetch it is
        // meant to silence.
        quiet.Quiet = true;
        quiet.Button1Click();
        QVERIFY(env.prompt.shown.isEmpty());
        QCOMPARE(box(quiet, "Edit5")->text(), QStringLiteral("100"));
    }

    void fetchFailures_data()
    {
        QTest::addColumn<bool>("gatewayRefuses");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("wrong password")             << false << QStringLiteral("密码错误\r获取服务器账户金额失败");
        // In both rows the message is the cause, a \r, and the same closing line about the failed
        // fetch.
        QTest::newRow("gateway refuses connection") << true  << QStringLiteral("连接电信服务器异常\r获取服务器账户金额失败");
        // clang-format on
    }
    void fetchFailures()
    {
        QFETCH(bool, gatewayRefuses);
        QFETCH(QString, message);
        Env env(*m_sim);
        const QString number = registeredOnGateway(QStringLiteral("RIGHT"));
        recordAccount(number, QStringLiteral("WRONG"));
        // Port 1 on the local host normally has no listener, so the connection is refused. The
        // account was registered through the gateway's own endpoint, not through this variable, so
        // only the program's fetch is affected.
        if (gatewayRefuses)
            qputenv("QINGHE_GATEWAY_PORT", "1");
        // Created before the fetch so that it is watching when the failure is told. The count must
        // stay 0: no message box may come up over the status window.
        StatusWindowWatch watch;
        Tdxzhform window;
        window.Button1Click();
        QCOMPARE(env.prompt.texts(), QStringList{message});
        QCOMPARE(watch.boxesOverStatus, 0);
        // A failed fetch leaves the "0" that recordAccount put there. It does not turn into "-1",
        // which stands for an answer that came but could not be read.
        QCOMPARE(box(window, "Edit5")->text(), QStringLiteral("0"));
        QCOMPARE(AccountRecord::balanceText(), std::optional<QString>(QStringLiteral("0")));
        env.prompt.clear();
        window.Quiet = true;
        window.Button1Click();
        QVERIFY(env.prompt.shown.isEmpty());
    }

    void quietFetchStillAsksForANumber()
    {
        Env env(*m_sim);
        Tdxzhform window;
        window.Quiet = true;
        window.Button1Click();
        // Quiet holds back the results of a fetch, not the request for a number: without an
        // account there is nothing to fetch, and the operator is told even so.
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("请先输入手机账号和密码,方能获取充值")});
    }

    void unreadableBalanceShowsMinusOne()
    {
        Env env(*m_sim);
        // The result says success and the price is readable, but the balance is words. Only the
        // balance may therefore end up unknown.
        CannedGateway gateway(QStringLiteral("<SMS><RESULT>成功</RESULT><BALANCE>暂无</BALANCE>"
                                             "<PRICE>0.1</PRICE></SMS>"));
        gateway.serveTheProgram();
        recordAccount(QStringLiteral("13800138000"), QStringLiteral("PW"));
        // A known balance is put in first, so that the change to unknown can be seen and is not
        // just the starting state.
        currentSession().SmsBalance = Money::fromWhole(5);
        const AccountValues values = fetchBalanceQuietly(nullptr);
        QCOMPARE(values.balanceText, QStringLiteral("-1"));
        QCOMPARE(AccountRecord::balanceText(), std::optional<QString>(QStringLiteral("-1")));
        QCOMPARE(currentSession().SmsBalance, Money::unknown());
        // The price is kept although the balance was unreadable. Money counts in units of 0.0001,
        // so 0.1 is 0.1 × 10000 = 1000 units.
        QCOMPARE(currentSession().SmsPrice, Money::fromUnits(1000));
    }

    // Typed in lower case, recorded and registered in capitals.
    void registerThroughTheDialog()
    {
        Env env(*m_sim);
        const QString number = freshNumber();
        // Queued now, run later inside the click on Button2 below. A failing check in here returns
        // from the lambda only, so the outer test carries on with its own checks.
        env.runner.once<TzhsqForm>([&](TzhsqForm& d) {
            QTest::keyClicks(box(d, "Edit1"), number);
            QTest::keyClicks(box(d, "Edit2"), QStringLiteral("abc1"));
            QTest::keyClicks(box(d, "Edit5"), QStringLiteral("abc1"));
            // The Chinese texts are set directly because QTest's simulated typing is made for
            // Latin characters. The blanks around the name are there to be trimmed on confirming.
            box(d, "Edit3")->setText(QStringLiteral(" 张三 "));
            box(d, "Edit4")->setText(QStringLiteral("青禾公司"));
            // The trailing blank is deliberate: unlike the name, the referrer goes to the gateway
            // untrimmed, as the check on the remark below shows.
            QTest::keyClicks(box(d, "Edit6"), QStringLiteral("13900139000 "));
            QCOMPARE(box(d, "Edit2")->text(), QStringLiteral("ABC1"));
            click(d, "Button1");
            QVERIFY(d.Accepted);
            QCOMPARE(box(d, "Edit3")->text(), QStringLiteral("张三")); // trimmed in place
        });
        Tdxzhform window;
        click(window, "Button2");
        QCOMPARE(env.runner.ran, QStringList{QStringLiteral("TzhsqForm")});
        QCOMPARE(env.prompt.texts(),
                 QStringList{QStringLiteral("短信账号已成功记录,要完成程序短信发送，请尽快完成账号充值")});
        QCOMPARE(shown(window).number, number);
        QCOMPARE(shown(window).password, QStringLiteral("ABC1"));
        // A new registration leaves the balance text empty, whereas changing the local record sets
        // it to "0".
        QCOMPARE(shown(window).balanceText, QString());
        QCOMPARE(AccountRecord::number(), std::optional<QString>(number));
        QCOMPARE(AccountRecord::password(), std::optional<QString>(QStringLiteral("ABC1")));
        QCOMPARE(AccountRecord::balanceText(), std::optional<QString>(QString()));
        // Asks the gateway itself, so these checks do not depend on what the program recorded.
        const std::optional<GatewaySim::Account> onGateway = m_sim->account(number);
        QVERIFY(onGateway);
        QCOMPARE(onGateway->password, QStringLiteral("ABC1"));
        QCOMPARE(onGateway->name, QStringLiteral("张三"));
        QCOMPARE(onGateway->unit, QStringLiteral("青禾公司"));
        QCOMPARE(onGateway->remark, QStringLiteral("13900139000 ")); // the referrer as typed

        // Now recorded: a second registration is refused before the dialog.
        env.prompt.clear();
        click(window, "Button2");
        // Still the one dialog from the first click: the refusal came before a second one could
        // open.
        QCOMPARE(env.runner.ran.size(), 1);
        QVERIFY(env.prompt.lastText().startsWith(QStringLiteral("你的短信账号已成功申请")));
    }

    // Nothing typed: the missing number is what is refused, with no question
    // about referring oneself first.
    void emptyRegistrationAsksForTheNumberFirst()
    {
        Env env(*m_sim);
        env.runner.once<TzhsqForm>([&](TzhsqForm& d) {
            // With the number empty and the referrer only blanks, the two would be equal once
            // trimmed. The question about referring oneself must still not appear.
            box(d, "Edit6")->setText(QStringLiteral("  "));
            click(d, "Button1");
            QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("请输入真实手机号")});
            QVERIFY(env.prompt.unanswered.isEmpty());
            QVERIFY(d.isVisible() && !d.Accepted);
            // In the dialogs Button2 cancels, while in the account window it starts the
            // registration. Without this click the modal dialog would stay open and Button2Click
            // below would not return.
            click(d, "Button2");
        });
        Tdxzhform window;
        window.Button2Click();
        QCOMPARE(env.runner.ran, QStringList{QStringLiteral("TzhsqForm")});
    }

    // A failing check or a refusal of the gateway keeps the dialog open with
    // what was typed.
    void registrationFailuresKeepTheDialogOpen()
    {
        Env env(*m_sim);
        const QString taken = registeredOnGateway(QStringLiteral("PW"));
        // The closing part shared by the gateway's refusals; the reason given by the gateway comes
        // before it.
        const QString refused =
            QStringLiteral("\r必须使用真实手机号，一个手机号只能注册一个短信账号，注册该手机账户失败");
        env.runner.once<TzhsqForm>([&](TzhsqForm& d) {
            // The referrer is the holder himself: No ends the attempt unasked further.
            box(d, "Edit1")->setText(taken);
            box(d, "Edit6")->setText(taken);
            // Answers are used up in the order they are queued, so each one has to be in place
            // before the click that raises its question.
            env.prompt.answerQuestion(false);
            click(d, "Button1");
            QCOMPARE(env.prompt.texts(),
                     QStringList{QStringLiteral("短信账户自己推荐自己，推荐信息无效?\r要继续注册吗?")});
            // Yes goes on to the checks.
            env.prompt.answerQuestion(true);
            click(d, "Button1");
            QCOMPARE(env.prompt.lastText(), QStringLiteral("必须输入密码"));
            // Emptied so that the question about the referrer does not come again. The same "X" in
            // all four boxes then satisfies the local checks, password and repetition included,
            // and the attempt gets as far as the gateway.
            box(d, "Edit6")->clear();
            for (const char* name : {"Edit2", "Edit5", "Edit3", "Edit4"})
                box(d, name)->setText(QStringLiteral("X"));
            click(d, "Button1");
            QCOMPARE(env.prompt.lastText(), QStringLiteral("该手机号码已经注册") + refused);
            // A leading 0 is wrong to the live label, yet passes the check
            // and reaches the gateway, which refuses it.
            box(d, "Edit1")->setText(QStringLiteral("0") + freshNumber());
            QCOMPARE(childNamed<QLabel>(d, "Edit1Check")->text(), QStringLiteral("手机号输入检测：错误"));
            QCOMPARE(textColour(box(d, "Edit1")), QColor(Qt::red));
            click(d, "Button1");
            QCOMPARE(env.prompt.lastText(), QStringLiteral("账号必须是11位手机号码") + refused);
            QVERIFY(d.isVisible() && !d.Accepted);
            click(d, "Button2");
        });
        StatusWindowWatch watch;
        Tdxzhform window;
        window.Button2Click();
        QCOMPARE(watch.boxesOverStatus, 0);
        QCOMPARE(shown(window).number, QString());
        // Neither refusal may leave a trace: the number row is present but empty.
        QCOMPARE(AccountRecord::number(), std::optional<QString>(QString()));
    }

    // The old password is checked by the gateway; holder, unit and remark
    // stay as they were.
    void changingTheGatewayPassword()
    {
        Env env(*m_sim);
        const QString number = registeredOnGateway(QStringLiteral("OLD1"));
        recordAccount(number, QStringLiteral("OLD1"));
        env.runner.once<TggmmForm>([&](TggmmForm& d) {
            QCOMPARE(box(d, "Edit1")->text(), number);
            // The number comes from the record and cannot be edited, so the password change
            // applies to the recorded account only.
            QVERIFY(box(d, "Edit1")->isReadOnly());
            click(d, "Button1");
            QCOMPARE(env.prompt.lastText(), QStringLiteral("请正确输入原密码"));
            // OLD2 after capitalising: filled in, so the dialog lets it pass, but wrong, so the
            // gateway is the one to refuse it.
            QTest::keyClicks(box(d, "Edit2"), QStringLiteral("old2"));
            // The blank in front must not count. It does not make the two entries differ, and both
            // the record and the gateway end up with NEW1.
            QTest::keyClicks(box(d, "Edit3"), QStringLiteral(" new1"));
            QTest::keyClicks(box(d, "Edit4"), QStringLiteral("new1"));
            click(d, "Button1");
            QCOMPARE(env.prompt.lastText(), QStringLiteral("密码错误\r服务器更改密码操作失败"));
            QVERIFY(d.isVisible());
            // Typing adds to what is in the box, so without clearing it would hold OLD2OLD1. The
            // new password and its repetition are still there from the failed attempt and are used
            // again.
            box(d, "Edit2")->clear();
            QTest::keyClicks(box(d, "Edit2"), QStringLiteral("old1"));
            click(d, "Button1");
            QCOMPARE(env.prompt.lastText(), QStringLiteral("服务器密码更改成功"));
            QVERIFY(d.Accepted && !d.isVisible());
        });
        StatusWindowWatch watch;
        Tdxzhform window;
        click(window, "Button6");
        QCOMPARE(watch.boxesOverStatus, 0);
        QCOMPARE(shown(window).password, QStringLiteral("NEW1"));
        QCOMPARE(AccountRecord::password(), std::optional<QString>(QStringLiteral("NEW1")));
        const std::optional<GatewaySim::Account> onGateway = m_sim->account(number);
        QVERIFY(onGateway);
        QCOMPARE(onGateway->password, QStringLiteral("NEW1"));
        QCOMPARE(onGateway->name, QStringLiteral("王五"));
        QCOMPARE(onGateway->unit, QStringLiteral("青禾公司"));
        QCOMPARE(onGateway->remark, QStringLiteral("13900000000"));
    }

    void passwordChangeNeedsAnAccount()
    {
        Env env(*m_sim);
        Tdxzhform window;
        click(window, "Button6");
        // No script is queued because the window has to refuse before it opens the dialog.
        QVERIFY(env.runner.ran.isEmpty());
        QVERIFY(env.prompt.lastText().startsWith(QStringLiteral("没有要更改密码的短信账户\r")));
    }

    void passwordChangeCancelledKeepsThePassword()
    {
        Env env(*m_sim);
        recordAccount(QStringLiteral("13800138000"), QStringLiteral("KEEP"));
        env.runner.once<TggmmForm>([](TggmmForm& d) { click(d, "Button2"); });
        Tdxzhform window;
        click(window, "Button6");
        QCOMPARE(AccountRecord::password(), std::optional<QString>(QStringLiteral("KEEP")));
    }

    // The local record changes without the gateway; the balance reads 0 until
    // fetched, and Yes to the follow-up question fetches it.
    void changeLocalRecord()
    {
        Env env(*m_sim);
        const QString number = registeredOnGateway(QStringLiteral("PASS"));
        recordAccount(QStringLiteral("13700137000"), QStringLiteral("OTHER"));
        // A balance other than "0" makes the reset visible later. The price, in contrast, has to
        // survive the change of account.
        AccountRecord::setBalanceText(QStringLiteral("3"));
        AccountRecord::setPriceText(QStringLiteral("0.1"));
        env.runner.once<TggzhForm>([&](TggzhForm& d) {
            QCOMPARE(box(d, "Edit1")->text(), QStringLiteral("13700137000"));
            QCOMPARE(childNamed<QLabel>(d, "Edit1Check")->text(), QStringLiteral("手机号输入检测：正确"));
            // The blank in front must be gone in the record, where the number is compared without
            // it.
            box(d, "Edit1")->setText(QStringLiteral(" ") + number);
            QTest::keyClicks(box(d, "Edit2"), QStringLiteral("pass"));
            click(d, "Button1");
            QCOMPARE(env.prompt.lastText(), QStringLiteral("登录密码和验证密码不一致,请检查输入"));
            QTest::keyClicks(box(d, "Edit3"), QStringLiteral("pass"));
            click(d, "Button1");
            QVERIFY(d.Accepted);
        });
        // The two questions come on either side of the dialog: the first answer lets it open, the
        // second is used after it closes.
        env.prompt.answerQuestion(true);  // change the configured account
        env.prompt.answerQuestion(false); // no fetch yet
        Tdxzhform window;
        click(window, "Button7");
        QCOMPARE(env.prompt.shown.first().text, QStringLiteral("青禾短信软件短信接口以配置，你确信要更改短信账号吗"
                                                               "?\r更改短信账号后，可能本机造成不能正常发送短信"));
        QCOMPARE(env.prompt.lastText(), QStringLiteral("短信账号已更改是否获取账户充值情况?"));
        QCOMPARE(shown(window).number, number);
        QCOMPARE(shown(window).password, QStringLiteral("PASS"));
        QCOMPARE(shown(window).balanceText, QStringLiteral("0"));
        QCOMPARE(shown(window).priceText, QStringLiteral("0.1"));
        QCOMPARE(AccountRecord::number(), std::optional<QString>(number));
        QCOMPARE(AccountRecord::balanceText(), std::optional<QString>(QStringLiteral("0")));

        // Once more, the same account, and this time the balance is fetched.
        env.prompt.clear();
        // The number box already holds the recorded account, so only the password and its
        // repetition are typed.
        env.runner.once<TggzhForm>([](TggzhForm& d) {
            QTest::keyClicks(box(d, "Edit2"), QStringLiteral("PASS"));
            QTest::keyClicks(box(d, "Edit3"), QStringLiteral("PASS"));
            click(d, "Button1");
        });
        env.prompt.answerQuestion(true);
        env.prompt.answerQuestion(true);
        click(window, "Button7");
        QCOMPARE(env.prompt.lastText(), Fetched);
        QCOMPARE(shown(window).balanceText, QStringLiteral("100"));

        // No to the first question: the dialog does not open.
        env.prompt.clear();
        // No answer is queued this time, and the prompt takes that as No. An unchanged count of
        // dialogs and a single message show that the attempt ended at the first question.
        const int dialogs = int(env.runner.ran.size());
        click(window, "Button7");
        QCOMPARE(int(env.runner.ran.size()), dialogs);
        QCOMPARE(env.prompt.texts().size(), 1);
    }

    // An empty number in the local-record dialog, once confirmed, forgets the account.
    void localRecordDialogForgetsTheAccount()
    {
        Env env(*m_sim);
        recordAccount(QStringLiteral("13800138000"), QStringLiteral("PW"));
        AccountRecord::setPriceText(QStringLiteral("0.1"));
        env.runner.once<TggzhForm>([&](TggzhForm& d) {
            // Blanks are treated as an empty number, which asks to forget the account instead of
            // failing the number check.
            box(d, "Edit1")->setText(QStringLiteral("  "));
            // No returns to the open dialog with nothing accepted; the second click asks again and
            // Yes closes it.
            env.prompt.answerQuestion(false);
            click(d, "Button1");
            QVERIFY(d.isVisible() && !d.Accepted);
            env.prompt.answerQuestion(true);
            click(d, "Button1");
            QVERIFY(d.Accepted);
        });
        // Meant for the question before the dialog opens. It is queued after the script is
        // registered but used first, since the script's own answers are queued only once the
        // dialog is open.
        env.prompt.answerQuestion(true);
        Tdxzhform window;
        click(window, "Button7");
        QVERIFY(env.prompt.texts().contains(QStringLiteral(
            "你确信要删除网络短信账号吗?\r删除网络账号后，本机及连接本机的客户端将不能在发送短信")));
        for (const char* name : {"Edit1", "Edit2", "Edit5", "Edit3"})
            QVERIFY2(box(window, name)->text().isEmpty(), name);
        QCOMPARE(peekAccountRecord().priceText, QString());
        QCOMPARE(AccountRecord::priceText(), std::optional<QString>(QString()));
    }

    void deleteLocalRecord()
    {
        Env env(*m_sim);
        recordAccount(QStringLiteral("13800138000"), QStringLiteral("PW"));
        const QString question = QStringLiteral(
            "你确信要删除该短信账号本地数据库记忆吗?\r删除账号,连接该数据库的客户端短信软件将不能在发送短信");
        Tdxzhform window;
        // After No the question is the only message and the record stays as it was. After Yes a
        // second message confirms the deletion.
        env.prompt.answerQuestion(false);
        click(window, "Button8");
        QCOMPARE(env.prompt.texts(), QStringList{question});
        QCOMPARE(AccountRecord::number(), std::optional<QString>(QStringLiteral("13800138000")));

        env.prompt.clear();
        env.prompt.answerQuestion(true);
        click(window, "Button8");
        QCOMPARE(env.prompt.texts(), (QStringList{question, QStringLiteral("短信账号已成功删除")}));
        for (const char* name : {"Edit1", "Edit2", "Edit5", "Edit3"})
            QVERIFY2(box(window, name)->text().isEmpty(), name);
        // Deleting blanks the rows and keeps them, the same state that creating a window without a
        // number leaves.
        for (const char* row : {"count", "ekey", "cash", "dxjf"})
            QCOMPARE(ConfigTable::value(QString::fromLatin1(row)), std::optional<QString>(QString()));

        // Nothing recorded: nothing asked.
        env.prompt.clear();
        click(window, "Button8");
        QVERIFY(env.prompt.shown.isEmpty());
    }

    void servicePages_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("firstLine");
        // clang-format off
        QTest::newRow("recharge")          << QStringLiteral("Button3") << QStringLiteral("程序将打开充值网页，请按短信充值网页的要求，对短信账户充值");
        QTest::newRow("password recovery") << QStringLiteral("Button5") << QStringLiteral("程序将打开密码找回网页，请按网页的要求，联系供应商");
        // clang-format on
    }
    void servicePages()
    {
        QFETCH(QString, button);
        QFETCH(QString, firstLine);
        Env env(*m_sim);
        Tdxzhform window;
        click(window, button.toLatin1().constData());
        QCOMPARE(env.prompt.texts().size(), 1);
        // Only the text before the first \r is compared; the rest of the message is left open.
        QCOMPARE(env.prompt.lastText().section(u'\r', 0, 0), firstLine);
        // Both buttons lead to the same address, asked for exactly once per click. The list is
        // kept by the test environment's desktop.
        QCOMPARE(env.desktop.openedUrls, QStringList{QString::fromUtf8(BuildSettings::ServiceUrl)});
        QVERIFY(env.desktop.openedUrls.first().endsWith(QStringLiteral("/SP")));
    }

    // The first box takes the focus, Enter walks the boxes to the confirming
    // button, and letters typed into password boxes (and every box of the
    // registration) turn into capitals.
    void dialogKeyboard_data()
    {
        // Picks the dialog class in the test below: 0 registration, 1 gateway password, any other
        // value the local record.
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("capitals");
        // clang-format off
        QTest::newRow("register")         << 0 << QStringList{"Edit1", "Edit2", "Edit5", "Edit3", "Edit4", "Edit6"} << QStringList{"Edit1", "Edit2", "Edit5", "Edit3", "Edit4", "Edit6"};
        // Starts at Edit2 because Edit1 shows the account number read-only in this dialog.
        QTest::newRow("gateway password") << 1 << QStringList{"Edit2", "Edit3", "Edit4"}                            << QStringList{"Edit2", "Edit3", "Edit4"};
        // Edit1 is missing from the capitals because the number box of this dialog leaves letters
        // as typed: it must end up holding "ab".
        QTest::newRow("local record")     << 2 << QStringList{"Edit1", "Edit2", "Edit3"}                            << QStringList{"Edit2", "Edit3"};
        // clang-format on
    }
    void dialogKeyboard()
    {
        QFETCH(int, dialog);
        QFETCH(QStringList, order);
        QFETCH(QStringList, capitals);
        Env env(*m_sim);
        std::unique_ptr<QDialog> d;
        if (dialog == 0)
            d = std::make_unique<TzhsqForm>();
        else if (dialog == 1)
            d = std::make_unique<TggmmForm>(QStringLiteral("13800138000"));
        else
            d = std::make_unique<TggzhForm>(QString());
        // Shown without a modal loop, so the test itself can go on and send the keys.
        d->show();
        d->activateWindow();
        // Keyboard focus exists only in an active window. Without this wait focusWidget could
        // still be null and the first comparison would fail.
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        // Focus is checked before typing, so each pass also proves that Enter in the box before
        // led here. Enter in the last box must lead to the confirming button.
        for (const QString& name : order) {
            QCOMPARE(QApplication::focusWidget(), box(*d, name.toLatin1().constData()));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QPushButton* confirm = childNamed<QPushButton>(*d, "Button1");
        QCOMPARE(QApplication::focusWidget(), confirm);
        QVERIFY(env.prompt.shown.isEmpty()); // Enter in the boxes pressed nothing
        for (const QString& name : order) {
            const QString typed = box(*d, name.toLatin1().constData())->text();
            QCOMPARE(typed, capitals.contains(name) ? QStringLiteral("AB") : QStringLiteral("ab"));
        }
        // Attached only now, so the count of 1 covers this one key press and nothing that happened
        // during the walk through the boxes.
        QSignalSpy pressed(confirm, &QPushButton::clicked);
        QTest::keyClick(confirm, Qt::Key_Return);
        QCOMPARE(pressed.count(), 1); // Enter on the button presses it
    }

    // The live label follows every change of the number box.
    void liveMobileCheck()
    {
        Env env(*m_sim);
        // The braces matter: with round brackets this line would declare a function and not create
        // a dialog.
        TggzhForm d{QString()};
        QLabel* check = childNamed<QLabel>(d, "Edit1Check");
        // An empty box gets no verdict at all, neither right nor wrong.
        QCOMPARE(check->text(), QStringLiteral("手机号输入检测："));
        QLineEdit* number = box(d, "Edit1");
        // Ten digits are too few. The next digit makes 13800138000, which is right and turns the
        // text black again, and a twelfth makes it wrong once more.
        QTest::keyClicks(number, QStringLiteral("1380013800"));
        QCOMPARE(check->text(), QStringLiteral("手机号输入检测：错误"));
        QCOMPARE(textColour(number), QColor(Qt::red));
        QTest::keyClicks(number, QStringLiteral("0"));
        QCOMPARE(check->text(), QStringLiteral("手机号输入检测：正确"));
        QCOMPARE(textColour(number), QColor(Qt::black));
        QTest::keyClicks(number, QStringLiteral("0"));
        QCOMPARE(check->text(), QStringLiteral("手机号输入检测：错误"));
    }

    // Openers copy the four values into the session: number and password as
    // they stand, balance and price when they read as money.
    void openersCopyIntoTheSession()
    {
        Env env(*m_sim);
        const QString number = registeredOnGateway(QStringLiteral("PW"));
        recordAccount(number, QStringLiteral("PW"));
        AccountRecord::setBalanceText(QStringLiteral("not a number"));
        // Put in first to show that an unreadable recorded text leaves the session's balance
        // alone. An unreadable answer from the gateway is different: it is recorded as "-1" and
        // makes the balance unknown.
        currentSession().SmsBalance = Money::fromWhole(9);
        AccountValues values = loadAccountIntoSession(nullptr);
        QCOMPARE(values.number, number);
        QCOMPARE(currentSession().GatewayAccount, number);
        QCOMPARE(currentSession().GatewayPassword, QStringLiteral("PW"));
        QCOMPARE(currentSession().SmsBalance, Money::fromWhole(9));
        QVERIFY(env.prompt.shown.isEmpty());

        values = fetchBalanceQuietly(nullptr);
        QCOMPARE(values.balanceText, QStringLiteral("100"));
        QCOMPARE(currentSession().SmsBalance, Money::fromWhole(100));
        QCOMPARE(currentSession().SmsPrice, Money::fromUnits(1000));
        QVERIFY(env.prompt.shown.isEmpty());

        // Shown modally; what the operator did there reaches the session when it closes.
        env.prompt.answerQuestion(true);
        env.runner.once<Tdxzhform>([](Tdxzhform& w) {
            click(w, "Button8");
            click(w, "Button4");
        });
        values = runAccountWindow(nullptr);
        QCOMPARE(env.runner.ran, QStringList{QStringLiteral("Tdxzhform")});
        QCOMPARE(values.number, QString());
        QCOMPARE(currentSession().GatewayAccount, QString());
        QCOMPARE(currentSession().GatewayPassword, QString());
        // The account is gone from the session but its last balance stays, so a balance there does
        // not by itself mean that an account is set.
        QCOMPARE(currentSession().SmsBalance, Money::fromWhole(100)); // an empty text is no number
    }
};

// Supplies main with a QApplication, which the widgets need. The moc file has to be included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestAccountWindow)
#include "test_account_window.moc"
