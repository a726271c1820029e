// The network address book window as the operator meets it: its texts, the
// fee of the last transfer, and a download through the local gateway with the
// status window, the pauses that keep the windows painted and the progress box.
#include "build_settings.h"
#include "platform/locale_formats.h"
#include "session/session_state.h"
#include "sms/account_record.h"
#include "sms/gateway_client.h"
#include "sms/ui/network_book_window.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/group_table.h"
#include "support/gateway_sim.h"
#include "support/test_environment.h"
#include "support/ui/widget_lookup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
const QString Account = QStringLiteral("13800138000");
const QString Password = QStringLiteral("秘密1");

// Notes the title of every window that shows, and the paint events of one widget.
class ShowWatcher : public QObject {
public:
    QStringList shownTitles;
    // While this is null no paint is counted, since an event always has a receiver.
    QWidget* painted = nullptr;
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An application-wide filter also sees objects that are not widgets, so isWidgetType()
        // must come first to make the casts valid. isWindow() then drops child widgets, which get
        // show events of their own.
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            shownTitles << static_cast<QWidget*>(watched)->windowTitle();
        if (event->type() == QEvent::Paint && watched == painted)
            ++paints;
        return false;
    }
};

// The base class sets up the test environment first, so the session values written here come on
// top of it. Each test builds one before its window.
struct WindowEnvironment : TestEnvironment {
    WindowEnvironment()
    {
        // Pins the decimal point so that amounts such as 1.5 read the same under any system
        // locale; the destructor withdraws it again.
        LocaleFormats::overrideDecimalSeparator(u'.');
        currentSession().GatewayAccount = Account;
        currentSession().GatewayPassword = Password;
        currentSession().OperatorName = QStringLiteral("管理员");
    }
    ~WindowEnvironment() { LocaleFormats::overrideDecimalSeparator({}); }
};
} // namespace

class TestNetworkBookWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textsOfTheWindow()
    {
        WindowEnvironment env;
        // Must precede the window, which fills Edit1 from the recorded fee while it is being
        // constructed.
        AccountRecord::setTransferFeeText(QStringLiteral("1.5"));
        Tupdownform window;
        QCOMPARE(window.windowTitle(), QStringLiteral("上传下载网络通讯录"));
        QCOMPARE(window.Edit1->text(), QStringLiteral("1.5"));
        QVERIFY(window.Edit1->isReadOnly());
        QStringList labels;
        for (QLabel* label : window.findChildren<QLabel*>())
            labels << label->text();
        QVERIFY(labels.contains(QStringLiteral("将本地通讯录通过网络上传到网络服务器")));
        QVERIFY(labels.contains(QStringLiteral("上传下载费率")));
        QVERIFY(labels.contains(QStringLiteral("注意上传下载通讯录将按服务器费率扣费")));
        struct Expected {
            const char* name;
            QString caption;
            QString hint;
        };
        const Expected buttons[] = {
            {"Button1", QStringLiteral("网络通讯录完全替换上传"),
             QStringLiteral("将服务器你账户的联系人删除后，在将本地通讯录上传服务器。")},
            {"Button2", QStringLiteral("网络通讯录递增上传 "),
             QStringLiteral("将本地通讯录上传服务器，服务器追加通讯人员。")},
            {"Button3", QStringLiteral("网络通讯录下载"), QStringLiteral("下载服务器上的你的通讯录")},
            {"Button4", QString::fromUtf8(BuildSettings::ServiceUrl), QStringLiteral("访问公司网站")},
            {"Button5", QStringLiteral("退出"), QStringLiteral("退出本功能")},
        };
        for (const Expected& e : buttons) {
            auto* button = childNamed<QPushButton>(window, e.name);
            QCOMPARE(button->text(), e.caption);
            QCOMPARE(button->toolTip(), e.hint);
            // In a QDialog push buttons are auto-default unless told otherwise, and Enter would
            // then press one of them. Here that could start a transfer that costs money.
            QVERIFY2(!button->autoDefault(), e.name);
        }
        childNamed<QPushButton>(window, "Button4")->click();
        // The test environment records the opened address, so the click can be checked without a
        // browser.
        QCOMPARE(env.desktop.openedUrls, QStringList{QStringLiteral("http://www.qinghe-sms.example.cn/SP")});
        // Shown first because a window that was never visible would pass the check after Button5
        // without closing.
        window.show();
        childNamed<QPushButton>(window, "Button5")->click();
        QVERIFY(!window.isVisible());
    }

    void noFeeRecordedShowsNothing()
    {
        WindowEnvironment env;
        Tupdownform window;
        // A missing fee gives an empty box, not a zero that would read as free of charge.
        QCOMPARE(window.Edit1->text(), QString());
    }

    void refusalIsShown()
    {
        WindowEnvironment env;
        // Undoes what WindowEnvironment has just set; with no account the click must end in this
        // single message.
        currentSession().GatewayAccount.clear();
        Tupdownform window;
        childNamed<QPushButton>(window, "Button3")->click();
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("未申请短信账号，无法将通讯录上传到网络")});
    }

    void uploadThenDownloadThroughTheWindow()
    {
        WindowEnvironment env;
        GatewaySim sim(env.programDir(), GatewaySim::BookTerms);
        QVERIFY(sim.useAsProgramsGateway());
        // The gateway must know the same account and password that the session holds, or the
        // transfers below would be refused.
        const GatewayFields reg = sim.registerAccount(Account, Password);
        QVERIFY2(reg.Succeeded, qPrintable(reg.ErrorText));
        GroupTable::insert(QStringLiteral("客户"), QStringLiteral("001"), QString());
        Contact c;
        c.name = QStringLiteral("张三");
        c.mobile = QStringLiteral("13900000001");
        // The path names the group inserted above and ends with a backslash.
        c.groupPath = QStringLiteral("客户\\");
        ContactTable::insert(c);

        QWidget mainWindow;
        mainWindow.show();
        Tupdownform window(&mainWindow);
        window.show();
        ShowWatcher watcher;
        watcher.painted = &window;
        // Installed after both windows were shown, so the titles noted belong only to windows the
        // transfer brings up.
        qApp->installEventFilter(&watcher);
        // Half way through the two seconds before the transfer the window
        // paints, on time, with its buttons locked.
        QElapsedTimer clock;
        // -1 stands for a timer that never fired, which the later check tells apart from one that
        // fired at once.
        qint64 firedAt = -1;
        bool lockedWhileWaiting = false;
        // Both timers fire inside the click below, and only if the pause handles events. The count
        // is zeroed just before update(), so what the second timer reads at 1500 ms are paints
        // from the last half second.
        QTimer::singleShot(1000, &window, [&] {
            firedAt = clock.elapsed();
            lockedWhileWaiting = !childNamed<QPushButton>(window, "Button3")->isEnabled();
            watcher.paints = 0;
            window.update();
        });
        int paintsWhileWaiting = -1;
        QTimer::singleShot(1500, &window, [&] { paintsWhileWaiting = watcher.paints; });
        clock.start();
        childNamed<QPushButton>(window, "Button1")->click();
        // The upload costs 1 and leaves 9; the download further down costs another 1 and leaves 8.
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("通讯录成功上传服务器\r账户余额9\r计费标准1元")});
        QVERIFY(watcher.shownTitles.contains(QStringLiteral("电信服务器连接中....")));
        // A pause that blocked events would hold the 1000 ms timer back until the two seconds were
        // over, so a time of 2000 or more would fail the 1800 limit.
        QVERIFY2(firedAt >= 0 && firedAt < 1800, qPrintable(QString::number(firedAt)));
        QVERIFY(lockedWhileWaiting);
        QVERIFY(paintsWhileWaiting > 0);
        QVERIFY(childNamed<QPushButton>(window, "Button3")->isEnabled());

        // Empties the local book, so the contact and group found after the download can only have
        // come from the gateway.
        ContactTable::remove(ContactTable::all().front().id);
        GroupTable::remove(GroupTable::all().front().id);
        // Drops the upload's messages and titles, so the checks below see the download's alone.
        env.prompt.clear();
        watcher.shownTitles.clear();
        childNamed<QPushButton>(window, "Button3")->click();
        qApp->removeEventFilter(&watcher);
        QCOMPARE(env.prompt.texts(), (QStringList{QStringLiteral("通讯录数据成功从网络下载"),
                                                  QStringLiteral("通讯录成功下载\r账户余额8\r计费标准1元")}));
        QVERIFY(watcher.shownTitles.contains(QStringLiteral("正在导入数据，请稍候...")));
        QCOMPARE(ContactTable::all().front().name, QStringLiteral("张三"));
        // The imported contact carries the operator name that WindowEnvironment put into the
        // session.
        QCOMPARE(ContactTable::all().front().creator, QStringLiteral("管理员"));
        QCOMPARE(GroupTable::all().front().text, QStringLiteral("客户"));
        // No status window or progress box is left behind.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible() || w == &window || w == &mainWindow, qPrintable(w->windowTitle()));
    }

    // The gateway charged but the records could not be stored: the operator
    // is told so in a box, with the reason and what the download cost.
    void chargedButNotImportedIsShown()
    {
        WindowEnvironment env;
        GatewaySim sim(env.programDir(), GatewaySim::BookTerms);
        QVERIFY(sim.useAsProgramsGateway());
        QVERIFY(sim.registerAccount(Account, Password).Succeeded);
        Contact c;
        c.name = QStringLiteral("张三");
        c.mobile = QStringLiteral("13900000001");
        const qint64 id = ContactTable::insert(c);
        // Uploads through the client directly, with no window involved, to put a contact on the
        // server. This first charge leaves 9, which is why the later message reports 8.
        GatewayClient upload(sim.endpoint());
        upload.fields.AccountNumber = Account;
        upload.fields.AccountPassword = Password;
        upload.UploadBook();
        QVERIFY2(upload.fields.Succeeded, qPrintable(upload.fields.ErrorText));
        ContactTable::remove(id);
        // Makes every insert into the contact table abort, so the download succeeds and is charged
        // but storing fails. It has to come after the test's own insert above.
        runQuery(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON KSMS_lxr BEGIN SELECT RAISE(ABORT, "
                                "'refused'); END"));

        Tupdownform window;
        window.show();
        childNamed<QPushButton>(window, "Button3")->click();
        const QStringList texts = env.prompt.texts();
        QCOMPARE(texts.size(), 2);
        // Only the start is compared, because the reason that follows is the database's own text.
        QVERIFY2(texts.first().startsWith(QStringLiteral("已扣费，但通讯录未能导入\r原因:\r")),
                 qPrintable(texts.first()));
        QCOMPARE(texts.last(), QStringLiteral("通讯录成功下载\r账户余额8\r计费标准1元"));
        // The failed import leaves no contact behind.
        QCOMPARE(ContactTable::count(), 0);
    }
};

QTEST_MAIN(TestNetworkBookWindow)
#include "test_network_book_window.moc"
