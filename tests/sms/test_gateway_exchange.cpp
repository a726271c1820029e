/*
 * Tests the exchange with the gateway over real loopback sockets, from the length-prefixed frames
 * up to the client and the endpoint settings. FakeGateway gathers a request until its frame is
 * whole, stores it and lets the test's behaviour answer, stall or close. It lives in the test's
 * own thread, so its slots run only while Exchange waits and lets events through. The first tests
 * compare bytes, progress, error texts and limits of a bare Exchange; later ones check what
 * GatewayClient makes of an answer and whether the outcome of a send stays open.
 */
#include "platform/gbk.h"
#include "session/session_state.h"
#include "sms/gateway.h"
#include "sms/gateway_client.h"
#include "sms/gateway_exchange.h"
#include "sms/gateway_protocol.h"
#include "store/contact_table.h"
#include "support/gateway_frames.h"
#include "support/test_environment.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <QTest>
#include <QTimer>

#include <functional>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {
// A listener on loopback that hands each whole framed request to a behaviour.
class FakeGateway : public QObject {
public:
    using Behaviour = std::function<void(QTcpSocket*, const QByteArray& request)>;
    explicit FakeGateway(Behaviour behaviour) : m_behaviour(std::move(behaviour))
    {
        // Port 0 lets the system pick a free port, so gateways of different tests do not collide.
        // endpoint() reads the chosen number back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so they are
            // taken until none is left.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // The buffer belongs to one connection. The lambda below shares it and goes away
                // with the socket, which frees it.
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    // readyRead may bring any part of a frame, even less than the 4 bytes of the
                    // length, so pieces are gathered across calls.
                    if (buffer->size() < 4)
                        return;
                    // The length is little-endian and does not count itself: a request "abc" is
                    // complete at 7 bytes, with n = 3.
                    const qint32 n = qFromLittleEndian<qint32>(buffer->constData());
                    if (buffer->size() - 4 < n)
                        return;
                    // Stored before the behaviour runs and with the prefix, so tests can compare
                    // the exact bytes. The behaviour gets the payload alone.
                    received.append(*buffer);
                    m_behaviour(socket, buffer->mid(4, n));
                    buffer->clear();
                });
            }
        });
    }
    GatewayEndpoint endpoint() const { return {QStringLiteral("127.0.0.1"), m_server.serverPort()}; }
    QList<QByteArray> received; // whole frames as they came

private:
    QTcpServer m_server;
    Behaviour m_behaviour;
};

// Adds user and system time of the whole process, as a wait that spins may burn either. 1 s and
// 250000 microseconds give 1.25. The fake gateway's work counts too, as it runs in the same
// process.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A successful send as GBK bytes. It names no OPERATION, and the client still accepts it. The
// amounts fit two messages at 0.1 each, taken from a balance of 10.
const QByteArray SendAnswer = Gbk::encode(
    QStringLiteral("<SMS><RESULT>成功</RESULT><VALUE>-0.2</VALUE><BALANCE>9.8</BALANCE><PRICE>0.1</PRICE></SMS>"));
} // namespace

class TestGatewayExchange : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void framesBothWaysAndReportsProgress()
    {
        FakeGateway gateway([](QTcpSocket* s, const QByteArray&) {
            const QByteArray frame = framed(SendAnswer);
            // 20 bytes are the 4 of the length and the first 16 of the answer, hence the 16 looked
            // for in the statuses below.
            s->write(frame.left(20)); // the answer arrives in two pieces
            // The pause keeps the two writes from being read as one. With the socket as context,
            // the timer does nothing once the socket is gone.
            QTimer::singleShot(50, s, [s, frame] {
                s->write(frame.mid(20));
                // Closing this way still sends what was written before, so the answer arrives
                // whole.
                s->disconnectFromHost();
            });
        });
        QList<int> percents;
        QStringList statuses;
        const ExchangeResult result =
            Exchange(gateway.endpoint(), QByteArray("abc\0def", 7), {}, [&](const QString& status, int percent) {
                statuses.append(status);
                percents.append(percent);
            });
        QCOMPARE(int(result.outcome), int(ExchangeResult::Outcome::Answered));
        QVERIFY(result.complete());
        QCOMPARE(result.answer, SendAnswer);
        QCOMPARE(gateway.received, QList<QByteArray>{lengthPrefix(3) + "abc"}); // up to the first NUL
        QVERIFY(statuses.contains(GatewayText::Connecting));
        // Each stage names itself with the bytes it moved.
        QVERIFY(statuses.contains(GatewayText::Sending + QStringLiteral("  已发送 7 字节 / 7 字节")));
        // Received bytes are counted without the length prefix, and at the end both numbers equal
        // the size of the answer. One arg() call fills both places, since both are %1.
        QCOMPARE(statuses.last(),
                 GatewayText::Receiving + QStringLiteral("  已接收 %1 字节 / %1 字节").arg(SendAnswer.size()));
        QVERIFY(std::any_of(statuses.begin(), statuses.end(), [](const QString& s) {
            return s.startsWith(GatewayText::Receiving + QStringLiteral("  已接收 16 字节"));
        }));
        QCOMPARE(percents.last(), 100);
        // The progress must also pass through values between the ends, not jump from 0 to 100.
        QVERIFY(std::any_of(percents.begin(), percents.end(), [](int p) { return p > 0 && p < 100; }));
    }

    // A frame of length 0 is still a frame: the fake gateway has n = 0 with no bytes to wait for
    // and answers at once. It leaves the connection open, so Exchange must finish by the announced
    // length and not by the close.
    void emptyRequestIsSentAsLengthZero()
    {
        FakeGateway gateway([](QTcpSocket* s, const QByteArray&) { s->write(framed("<SMS></SMS>")); });
        const ExchangeResult result = Exchange(gateway.endpoint(), {});
        QVERIFY(result.complete());
        QCOMPARE(gateway.received, QList<QByteArray>{lengthPrefix(0)});
    }

    // The number picks the case in the switch of failures(); 5 has no case of its own and lands in
    // the default, which sends nothing.
    void failures_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QString>("errorText");
        // clang-format off
        QTest::newRow("closes before the length") << 0 << GatewayText::ConnectionFailed;
        QTest::newRow("closes inside the answer") << 1 << GatewayText::ConnectionFailed;
        QTest::newRow("negative length")          << 2 << GatewayText::ConnectionFailed;
        QTest::newRow("absurd length")            << 3 << GatewayText::AnswerTooLarge;
        QTest::newRow("length, then silence")     << 4 << GatewayText::ReceiveTimedOut;
        QTest::newRow("no length at all")         << 5 << GatewayText::ReceiveTimedOut;
        // clang-format on
    }
    void failures()
    {
        QFETCH(int, behaviour);
        QFETCH(QString, errorText);
        FakeGateway gateway([behaviour](QTcpSocket* s, const QByteArray&) {
            switch (behaviour) {
            case 0:
                s->disconnectFromHost();
                break;
            case 1:
                // Announces 100 bytes, delivers 5 and closes. Case 4 sends the same bytes but
                // stays open, so the close alone makes this a failed connection and not a timeout.
                s->write(lengthPrefix(100) + "<SMS>");
                s->disconnectFromHost();
                break;
            case 2:
                // The connection stays open here, so the error must come from the negative number
                // itself; waiting for more would end in a timeout.
                s->write(lengthPrefix(-5));
                break;
            case 3:
                // 2147483647 is the largest length the prefix can hold. No payload follows, so the
                // answer is refused on its announced size.
                s->write(lengthPrefix(0x7fffffff));
                break;
            case 4:
                s->write(lengthPrefix(100) + "<SMS>");
                break;
            default:
                break;
            }
        });
        // A stall ends at the limit; every other failure must come long before it.
        ExchangeLimits limits;
        // With 300 ms the two stalls end quickly. The other rows get a minute, and one that
        // wrongly waited it out would be expected to end as a timeout, which the error text would
        // show.
        limits.exchangeMs = errorText == GatewayText::ReceiveTimedOut ? 300 : 60 * 1000;
        const ExchangeResult result = Exchange(gateway.endpoint(), "<SMS></SMS>", limits);
        QCOMPARE(result.errorText, errorText);
        QVERIFY(!result.complete());
    }

    // Covers two ways of never reaching a gateway: a port without a listener and an empty host
    // name. Both give the same error text.
    void refusedConnectionSendsNothing()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        // The number must be read before close(), because a server that is not listening reports
        // port 0.
        const quint16 port = probe.serverPort();
        probe.close(); // nobody listens there now
        const ExchangeResult result = Exchange({QStringLiteral("127.0.0.1"), port}, "<SMS></SMS>");
        QCOMPARE(int(result.outcome), int(ExchangeResult::Outcome::CannotConnect));
        QCOMPARE(result.errorText, GatewayText::CannotConnect);
        QCOMPARE(Exchange({QString(), 408}, "x").errorText, GatewayText::CannotConnect);
    }

    void stalledWaitUsesNoProcessor()
    {
        // Promises 1000 bytes and sends none, which holds Exchange in its wait until the limit.
        FakeGateway gateway([](QTcpSocket* s, const QByteArray&) { s->write(lengthPrefix(1000)); });
        ExchangeLimits limits;
        limits.exchangeMs = 1500;
        const double before = processCpuSeconds();
        const ExchangeResult result = Exchange(gateway.endpoint(), "<SMS></SMS>", limits);
        const double used = processCpuSeconds() - before;
        QCOMPARE(result.errorText, GatewayText::ReceiveTimedOut);
        // A wait that polls without sleeping would use close to the full 1.5 s of processor time;
        // 0.2 s leaves room for the real work of the exchange.
        QVERIFY2(used < 0.2, qPrintable(QStringLiteral("%1 s of processor time while waiting").arg(used)));
    }

    void clientReadsOnlyCompleteAnswers()
    {
        // Clears what an earlier send may have left, so that LastSendValue below can come only
        // from this one.
        resetSession();
        FakeGateway gateway([](QTcpSocket* s, const QByteArray&) { s->write(framed(SendAnswer)); });
        GatewayClient client(gateway.endpoint());
        client.SendMessages();
        QVERIFY(client.fields.Succeeded);
        // Money counts in ten-thousandths, so -0.2 is -2000 units. The value is found both in the
        // client's fields and in the session.
        QCOMPARE(client.fields.Value, Money::fromUnits(-2000));
        QCOMPARE(currentSession().LastSendValue, Money::fromUnits(-2000));
        QCOMPARE(client.fields.AnswerText, Gbk::decode(SendAnswer));

        QVERIFY(!client.fields.OutcomeUnknown);
    }

    // Once the request has left, nothing but a readable answer to it closes
    // its outcome: every other ending says what went wrong and leaves the
    // outcome open. Before it left, a failure is a plain failure.
    void answersThatCannotBeTrusted_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("errorText");
        // The bytes form two GBK pairs and leave 8A before the '<'. That is 0x3C, below the lowest
        // second byte 0x40, so the text cannot be decoded.
        const QByteArray notGbk("<SMS><RESULT>\xE6\x88\x90\xE5\x8A</RESULT></SMS>");
        // clang-format off
        QTest::newRow("no closing tag")   << Gbk::encode(u"<RESULT>成功</RESULT>"_s)                     << GatewayText::AnswerIncomplete;
        QTest::newRow("result not GBK")   << notGbk                                                       << GatewayText::AnswerNotGbk;
        // Reports success, but for an account query while a send was asked. The word for success
        // must not be enough.
        QTest::newRow("other operation")  << Gbk::encode(u"<SMS><OPERATION>获取账户信息</OPERATION><RESULT>成功</RESULT><BALANCE>5</BALANCE></SMS>"_s)
                                          << GatewayText::answerOfOtherOperation(u"获取账户信息"_s);
        // clang-format on
    }
    void answersThatCannotBeTrusted()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, errorText);
        // The frame itself is correct, so the exchange completes and the client has to reject the
        // content.
        FakeGateway gateway([answer](QTcpSocket* s, const QByteArray&) { s->write(framed(answer)); });
        GatewayClient client(gateway.endpoint());
        client.SendMessages();
        QVERIFY(!client.fields.Succeeded);
        QVERIFY(client.fields.OutcomeUnknown);
        QCOMPARE(client.fields.ErrorText, errorText);
        QCOMPARE(client.fields.Value, Money()); // never read as a send that cost nothing
    }

    // Sets three endings side by side: a readable refusal closes the outcome, a cut after the
    // request leaves it open, and a connection never made closes it again, since nothing was sent.
    void outcomeOpenOnlyOnceTheRequestLeft()
    {
        FakeGateway refusing([](QTcpSocket* s, const QByteArray&) {
            // A refusal that names the asked operation. Its DESCRIPTION becomes the error text
            // shown to the user.
            s->write(framed(Gbk::encode(u"<SMS><OPERATION>发短信</OPERATION><RESULT>失败</RESULT>"
                                        u"<DESCRIPTION>密码错误</DESCRIPTION></SMS>"_s)));
        });
        GatewayClient refused(refusing.endpoint());
        refused.SendMessages();
        QVERIFY(!refused.fields.Succeeded);
        QVERIFY(!refused.fields.OutcomeUnknown);
        QCOMPARE(refused.fields.ErrorText, u"密码错误"_s);

        // The behaviour runs once the whole request has been read, so this close is sure to come
        // after the request left.
        FakeGateway cutting([](QTcpSocket* s, const QByteArray&) { s->disconnectFromHost(); });
        GatewayClient cut(cutting.endpoint());
        cut.SendMessages();
        QVERIFY(cut.fields.OutcomeUnknown);
        QCOMPARE(cut.fields.ErrorText, GatewayText::ConnectionFailed);

        // Relies on nothing listening on port 1 of the local machine.
        GatewayClient nobody(GatewayEndpoint{u"127.0.0.1"_s, 1});
        nobody.SendMessages();
        QVERIFY(!nobody.fields.OutcomeUnknown);
        QCOMPARE(nobody.fields.ErrorText, GatewayText::CannotConnect);
    }

    // One limit for the whole exchange: a gateway that takes most of it to
    // announce its answer does not get the whole limit again for the rest.
    void oneLimitForTheWholeExchange()
    {
        // The length comes at 700 ms and the answer at 1400 ms. Each step alone stays under the
        // limit of 1000 ms, so a limit started anew per step would let the exchange succeed; a
        // single one ends it in between.
        FakeGateway slow([](QTcpSocket* s, const QByteArray&) {
            QTimer::singleShot(700, s, [s] { s->write(lengthPrefix(int(SendAnswer.size()))); });
            QTimer::singleShot(1400, s, [s] { s->write(SendAnswer); });
        });
        ExchangeLimits limits;
        limits.exchangeMs = 1000;
        const ExchangeResult result = Exchange(slow.endpoint(), "<SMS></SMS>", limits);
        QCOMPARE(int(result.outcome), int(ExchangeResult::Outcome::TimedOut));
        // The time ran out after sending, and callers need to know that the request may have been
        // carried out.
        QVERIFY(result.requestSent);
    }

    // The operator stops waiting: the exchange ends at once, long before its
    // limit, and says the request had left.
    void cancelEndsTheWaitAtOnce()
    {
        FakeGateway silent([](QTcpSocket*, const QByteArray&) {});
        ExchangeCancel cancel;
        QStringList statuses;
        // Fires in this same thread while Exchange waits, so it also shows that the wait keeps
        // handling timers.
        QTimer::singleShot(300, [&cancel] { cancel.cancel(); });
        QElapsedTimer clock;
        clock.start();
        const ExchangeResult result = Exchange(
            silent.endpoint(), "<SMS></SMS>", {}, [&](const QString& s, int) { statuses << s; }, &cancel);
        QVERIFY(clock.elapsed() < 60 * 1000);
        QCOMPARE(int(result.outcome), int(ExchangeResult::Outcome::Cancelled));
        QCOMPARE(result.errorText, GatewayText::Cancelled);
        QVERIFY(result.requestSent);
        // The cancel comes after 300 ms, so the waiting status must appear right at the start of
        // the wait, not after the first full second.
        QVERIFY(statuses.contains(GatewayText::Waiting + QStringLiteral("  已等待 0 秒")));
    }

    void endpointComesFromTheEnvironmentWhenSet()
    {
        // The spaces around the address must be trimmed off.
        qputenv("QINGHE_GATEWAY_HOST", " 127.0.0.2 ");
        qputenv("QINGHE_GATEWAY_PORT", "4080");
        GatewayEndpoint e = GatewayEndpoint::fromSettings();
        QCOMPARE(e.host, QStringLiteral("127.0.0.2"));
        QCOMPARE(e.port, quint16(4080));
        // The next fromSettings() must see the variables gone, so it reads them anew at each call.
        // Removing them also keeps them from later tests.
        qunsetenv("QINGHE_GATEWAY_HOST");
        qunsetenv("QINGHE_GATEWAY_PORT");
        e = GatewayEndpoint::fromSettings();
        QCOMPARE(e.port, quint16(408));
        QVERIFY(!e.host.isEmpty());
    }

    // Every operation of the gateway as the program asks it reaches the
    // gateway as that operation, the inputs going along and coming back with
    // the outputs.
    void everyOperationAsksForItself_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("asked");
        // clang-format off
        QTest::newRow("register")          << int(Gateway::Register)          << false << GatewayOperation::Register;
        QTest::newRow("send")              << int(Gateway::SendMessages)      << false << GatewayOperation::SendMessages;
        QTest::newRow("upload, adding")    << int(Gateway::UploadBook)        << false << GatewayOperation::AddToBook;
        // Both upload rows run the same operation; the replace flag alone decides which name goes
        // to the gateway.
        QTest::newRow("upload, replacing") << int(Gateway::UploadBook)        << true  << GatewayOperation::ReplaceBook;
        QTest::newRow("account info")      << int(Gateway::GetAccountInfo)    << false << GatewayOperation::AccountInfo;
        QTest::newRow("change info")       << int(Gateway::ChangeAccountInfo) << false << GatewayOperation::ChangeAccountInfo;
        QTest::newRow("download")          << int(Gateway::FetchBook)         << false << GatewayOperation::DownloadBook;
        QTest::newRow("program version")   << int(Gateway::GetProgramVersion) << false << GatewayOperation::ProgramVersion;
        // clang-format on
    }
    // The fake gateway reads the operation out of the request and echoes it in its answer. Without
    // the echo of the right name the client could take the answer for that of another operation.
    void everyOperationAsksForItself()
    {
        QFETCH(int, operation);
        QFETCH(bool, replace);
        QFETCH(QString, asked);
        TestEnvironment env; // the upload reads the contact book
        Contact contact;
        contact.name = u"张三"_s;
        contact.mobile = u"13900000001"_s;
        // With no contact at all the upload request would be empty and would carry no operation to
        // read.
        ContactTable::insert(contact);
        QString requested;
        FakeGateway gateway([&requested](QTcpSocket* s, const QByteArray& request) {
            requested = answerField(Gbk::decode(request), u"OPERATION"_s);
            // The change alone says its success with a mark.
            const QString success = requested == GatewayOperation::ChangeAccountInfo ? u"成功!"_s : u"成功"_s;
            s->write(framed(Gbk::encode(u"<SMS><OPERATION>"_s + requested + u"</OPERATION><RESULT>"_s + success +
                                        u"</RESULT></SMS>"_s)));
        });
        GatewayFields inputs;
        inputs.AccountNumber = u"13800138000"_s;
        inputs.ReplaceBook = replace;
        const GatewayFields answer =
            DirectGateway(gateway.endpoint()).run(Gateway::Operation(operation), inputs, u"请稍候"_s);
        QCOMPARE(requested, asked);
        QVERIFY2(answer.Succeeded, qPrintable(answer.ErrorText));
        // The answer holds no account number, so this value can only have come along from the
        // inputs.
        QCOMPARE(answer.AccountNumber, inputs.AccountNumber);
    }
};

// Sockets and timers need an application object with an event loop, but no display.
QTEST_GUILESS_MAIN(TestGatewayExchange)
#include "test_gateway_exchange.moc"
