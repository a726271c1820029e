/*
 * Runs the status window's gateway requests against a TCP listener on localhost whose reply each
 * test supplies as a lambda. A request call returns only when the exchange has ended, yet
 * listener, timers and window share one thread, so replies arrive only because the wait keeps
 * handling events. Whatever must happen during the wait is therefore arranged before the call.
 * Results are read afterwards from the form's fields and from whether the window is still visible.
 */
#include "platform/gbk.h"
#include "sms/ui/chat_form.h"
#include "support/gateway_frames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <QTest>
#include <QTimer>

namespace {
// Answers every connection once its request is in, by the given behaviour.
class Listener : public QObject {
public:
    // The behaviour is kept for the listener's whole life and called once per connection, so
    // anything its lambda captures by reference must outlive the listener.
    explicit Listener(std::function<void(QTcpSocket*)> behaviour) : m_behaviour(std::move(behaviour))
    {
        // Port 0 lets the system pick a free port, which endpoint() reads back, so no fixed port
        // has to be free.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = m_server.nextPendingConnection();
            // With the socket as context object, the connection ends when the socket is destroyed.
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                s->readAll();
                // readyRead can fire several times if the request arrives in pieces. The mark sits
                // on the socket, so one connection gets one answer while a new connection starts
                // unmarked.
                if (!s->property("answered").toBool()) {
                    s->setProperty("answered", true);
                    m_behaviour(s);
                }
            });
        });
    }
    GatewayEndpoint endpoint() const { return {QStringLiteral("127.0.0.1"), m_server.serverPort()}; }

private:
    QTcpServer m_server;
    std::function<void(QTcpSocket*)> m_behaviour;
};

// The status windows in sight.
QList<TChatForm*> shownStatusWindows()
{
    // topLevelWidgets() also returns hidden windows, hence the isVisible() test. A form with a
    // parent still counts as top level because it is a window.
    QList<TChatForm*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TChatForm*>(w); form && form->isVisible())
            shown << form;
    return shown;
}

// Notes what the status window says as it comes into sight.
class ShowWatcher : public QObject {
public:
    QStringList texts;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // An event filter runs before the widget handles the event, so the text noted is the one
        // set before the window was shown. Returning false lets the event go on to its receiver.
        if (e->type() == QEvent::Show)
            if (auto* form = qobject_cast<TChatForm*>(watched))
                texts << form->jd->text();
        return false;
    }
};

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

class TestChatForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lookOfTheStatusWindow()
    {
        TChatForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("电信服务器连接中...."));
        QVERIFY(!(form.windowFlags() &
                  (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint)));
        auto* jd = form.findChild<QLabel*>(QStringLiteral("jd"));
        auto* bar = form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        QVERIFY(jd && bar);
        QCOMPARE(jd->text(), QStringLiteral("正在上传数据中请等待...."));
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QVERIFY(!form.fields.ReplaceBook);
        // A form that has not asked the gateway holds an unknown balance, which is distinct from a
        // balance of zero.
        QCOMPARE(form.fields.Balance, Money::unknown());
    }

    void keepsPaintingAndLocksTheRestWhileWaiting()
    {
        // The 200 spaces lengthen the answer so that it can be cut into four sizeable pieces.
        const QByteArray answer = Gbk::encode(
            QStringLiteral("<SMS><RESULT>成功</RESULT><NAME>张三</NAME><BALANCE>3.5</BALANCE><PRICE>0.1</PRICE>") +
            QString(200, u' ') + QStringLiteral("</SMS>"));
        // The answer dribbles in over a few hundred milliseconds.
        Listener gateway([answer](QTcpSocket* s) {
            const QByteArray frame = framed(answer);
            // The pieces leave at 0, 100, 200 and 300 ms. The last one takes all that remains,
            // because size / 4 rounds down.
            for (int i = 0; i < 4; ++i)
                QTimer::singleShot(100 * i, s, [s, frame, i] {
                    s->write(frame.mid(i * frame.size() / 4, i == 3 ? -1 : frame.size() / 4));
                });
        });
        QWidget mainWindow;
        mainWindow.show();
        TChatForm form(&mainWindow, gateway.endpoint());
        form.fields.AccountNumber = QStringLiteral("13800138000");
        form.jd->setText(QStringLiteral("网络连接中，请等待... "));
        form.show();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeModalWidget(), &form);
        QVERIFY(QApplication::activeModalWidget() != &mainWindow);

        // Installed after the window's first events were processed, so the count covers the paints
        // of the wait that follows.
        PaintCounter counter;
        form.ProgressBar1->installEventFilter(&counter);
        QList<int> values;
        connect(form.ProgressBar1, &QProgressBar::valueChanged, this, [&values](int v) { values.append(v); });
        form.Button4Click();
        QVERIFY2(form.fields.Succeeded, qPrintable(form.fields.ErrorText));
        QCOMPARE(form.fields.HolderName, QStringLiteral("张三"));
        // Money counts in ten-thousandths: 3.5 × 10000 = 35000.
        QCOMPARE(form.fields.Balance, Money::fromUnits(35000));
        QVERIFY(counter.paints > 0);
        // This also proves that the list is not empty, which last() below requires.
        QVERIFY(std::any_of(values.begin(), values.end(), [](int v) { return v > 0 && v < 100; }));
        QCOMPARE(values.last(), 100);
        // Success leaves the window open; a broken connection, tested next, closes it.
        QVERIFY(form.isVisible());
    }

    void brokenConnectionClosesTheWindow()
    {
        // Announces 50 bytes and hangs up without sending one, so the client is cut off in the
        // middle of a frame. disconnectFromHost() still delivers the prefix already written.
        Listener gateway([](QTcpSocket* s) {
            s->write(lengthPrefix(50));
            s->disconnectFromHost();
        });
        TChatForm form(nullptr, gateway.endpoint());
        form.show();
        form.Button2Click();
        QVERIFY(!form.fields.Succeeded);
        QCOMPARE(form.fields.ErrorText, QStringLiteral("连接超时"));
        QVERIFY(!form.isVisible());
    }

    // A stalled gateway no longer holds the program for five minutes: the
    // operator presses 取消等待 (or Esc) and the wait ends at once, the
    // request's outcome left open; the window stays until its caller is done.
    void cancelStopsWaitingAtOnce_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("button") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelStopsWaitingAtOnce()
    {
        QFETCH(bool, escape);
        Listener silent([](QTcpSocket*) {});
        TChatForm form(nullptr, silent.endpoint());
        form.show();
        QCoreApplication::processEvents();
        // Fires inside Button2Click, whose wait handles events; 300 ms leaves time for the request
        // to reach the silent listener first.
        QTimer::singleShot(300, &form, [&form, escape] {
            if (escape)
                QTest::keyClick(&form, Qt::Key_Escape);
            else
                QTest::mouseClick(form.CancelButton, Qt::LeftButton);
        });
        QElapsedTimer clock;
        clock.start();
        form.Button2Click();
        // A wide limit that a slow machine still meets, yet far below a five-minute wait.
        QVERIFY(clock.elapsed() < 60 * 1000);
        QVERIFY(!form.fields.Succeeded);
        QVERIFY(form.fields.OutcomeUnknown);
        QCOMPARE(form.fields.ErrorText, GatewayText::Cancelled);
        QVERIFY(form.isVisible());
        QCOMPARE(form.CancelButton->text(), QStringLiteral("取消等待"));
    }

    // The windows' gateway: each operation in a status window of its own,
    // owned by the caller's window and saying what the caller waits for as it
    // appears; it stays until the next operation, hideStatus or the gateway's end.
    void statusWindowGatewayShowsEachOperationUntilLetGo()
    {
        const QByteArray answer =
            Gbk::encode(QStringLiteral("<SMS><RESULT>成功</RESULT><NAME>张三</NAME><BALANCE>3.5</BALANCE></SMS>"));
        Listener gateway([answer](QTcpSocket* s) { s->write(framed(answer)); });
        QWidget mainWindow;
        mainWindow.show();
        ShowWatcher watcher;
        qApp->installEventFilter(&watcher);
        GatewayFields inputs;
        inputs.AccountNumber = QStringLiteral("13800138000");
        {
            // The inner scope destroys the gateway before the last visibility check, which tests
            // that its end takes the third window along.
            StatusWindowGateway windows(&mainWindow, gateway.endpoint());
            const GatewayFields first = windows.run(Gateway::GetAccountInfo, inputs, QStringLiteral("第一步"));
            QVERIFY2(first.Succeeded, qPrintable(first.ErrorText));
            QCOMPARE(first.HolderName, QStringLiteral("张三"));
            QCOMPARE(first.AccountNumber, inputs.AccountNumber);
            QCOMPARE(shownStatusWindows().size(), 1);
            QCOMPARE(shownStatusWindows().first()->parentWidget(), &mainWindow);

            QVERIFY(windows.run(Gateway::GetAccountInfo, inputs, QStringLiteral("第二步")).Succeeded);
            // Still one window: the second operation's window replaces the first instead of
            // joining it.
            QCOMPARE(shownStatusWindows().size(), 1);
            windows.hideStatus();
            QVERIFY(shownStatusWindows().isEmpty());

            QVERIFY(windows.run(Gateway::GetAccountInfo, inputs, QStringLiteral("第三步")).Succeeded);
            QCOMPARE(shownStatusWindows().size(), 1);
        }
        QVERIFY(shownStatusWindows().isEmpty());
        qApp->removeEventFilter(&watcher);
        // Exactly three entries in this order also show that each operation brought up one window,
        // with its text already in place.
        QCOMPARE(watcher.texts,
                 (QStringList{QStringLiteral("第一步"), QStringLiteral("第二步"), QStringLiteral("第三步")}));
    }
};

QTEST_MAIN(TestChatForm)
#include "test_chat_form.moc"
