/*
 * Carries one request to the gateway and its framed answer back over a QTcpSocket while the caller
 * stays inside a nested event loop. Exchange makes an ExchangeRun for the call, whose run()
 * connects, sends, reads the 4-byte length and then the answer. Each step loops: it looks at the
 * cancel flag, the socket and the deadline, sleeps in waitForEvent, then looks again. A step
 * reports a Wait value, which run() turns into the result's outcome and text. The steps share one
 * deadline and one waiting clock, so the order in which run() restarts them matters.
 */
#include "sms/gateway_exchange.h"

#include "build_settings.h"
#include "store/text_utils.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QtEndian>
#include <QTimer>

GatewayEndpoint GatewayEndpoint::fromSettings()
{
    GatewayEndpoint endpoint{QString::fromUtf8(BuildSettings::GatewayHost), quint16(BuildSettings::GatewayPort)};
    const QString host = qEnvironmentVariable("QINGHE_GATEWAY_HOST");
    if (!isBlank(host))
        endpoint.host = host;
    bool ok = false;
    // Unset or non-numeric text leaves ok false and the build's port in place. The range is
    // checked before the cast because quint16 would wrap: 70000 would become 4464.
    const int port = qEnvironmentVariableIntValue("QINGHE_GATEWAY_PORT", &ok);
    if (ok && port > 0 && port < 65536)
        endpoint.port = quint16(port);
    // Trimmed last, so the rule covers the host from either source. connectTo refuses an empty
    // one.
    endpoint.host = trimBlanks(endpoint.host);
    return endpoint;
}

// Answered only means that the announced number of bytes arrived; the tag may stand anywhere in
// them. An announced length of 0 gives Answered with an empty answer, which is not complete.
bool ExchangeResult::complete() const
{
    return outcome == Outcome::Answered && answer.contains("</SMS>");
}

QString GatewayText::answerOfOtherOperation(const QString& operation)
{
    return QStringLiteral("电信服务器的回答属于另一操作（%1），不是本次请求的回答").arg(operation);
}

// The flag is set before the wake-up so that the woken step finds it. Nothing resets it: a handle
// once cancelled makes a later exchange end before it connects.
void ExchangeCancel::cancel()
{
    m_requested = true;
    if (m_wake)
        m_wake();
}

namespace {
QString byteText(qint64 bytes)
{
    // 1536 bytes read "1.5 KB"; 1024 * 1024 is the first size shown in MB.
    if (bytes < 1024)
        return QStringLiteral("%1 字节").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(double(bytes) / 1024, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

// "已发送 12.0 KB / 3.4 MB"
QString movedText(const QString& verb, qint64 done, qint64 total)
{
    return verb + byteText(done) + QStringLiteral(" / ") + byteText(total);
}

// Drives one connection through its steps; every wait is on the socket's
// signals, a deadline, the once-a-second tick of the status line or the
// operator's cancel, never a poll.
class ExchangeRun {
public:
    ExchangeRun(const ExchangeLimits& limits, const ExchangeProgress& progress, ExchangeCancel* cancel)
        : m_limits(limits), m_progress(progress), m_cancel(cancel)
    {
        m_timer.setSingleShot(true);
        // The signals carry no verdict; they only end the sleep, and the waiting step reads the
        // socket's state itself.
        const auto wake = [this] { m_loop.exit(); };
        QObject::connect(&m_timer, &QTimer::timeout, &m_loop, wake);
        QObject::connect(&m_socket, &QTcpSocket::errorOccurred, &m_loop, wake);
        QObject::connect(&m_socket, &QTcpSocket::stateChanged, &m_loop, wake);
        QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_loop, wake);
        QObject::connect(&m_socket, &QTcpSocket::bytesWritten, &m_loop, wake);
        if (m_cancel)
            m_cancel->setWake([this] { m_loop.exit(); });
    }
    ~ExchangeRun()
    {
        // The wake-up captures this run, and the handle can outlive it.
        if (m_cancel)
            m_cancel->setWake({});
    }

    ExchangeResult run(const GatewayEndpoint& endpoint, QByteArray request)
    {
        ExchangeResult result;
        if (cancelled())
            return failed(result, Cancelled);
        const Wait connected = connectTo(endpoint);
        if (connected != Done) {
            if (connected == Cancelled)
                return failed(result, Cancelled);
            // A connect deadline that runs out also ends here, as connectTo reports it as
            // SocketError; TimedOut is kept for the exchange proper.
            result.outcome = ExchangeResult::Outcome::CannotConnect;
            result.errorText = GatewayText::CannotConnect;
            return result;
        }
        tell(GatewayText::Connecting, 0);

        // The request goes out up to its first NUL byte.
        const qsizetype nul = request.indexOf('\0');
        if (nul >= 0)
            request.truncate(nul);
        QByteArray frame(4, '\0');
        // The length is taken after the cut at the NUL and leaves out its own four bytes: a
        // 300-byte request is preceded by 2C 01 00 00.
        qToLittleEndian<qint32>(qint32(request.size()), frame.data());
        // One limit for the whole exchange, counted from here.
        m_deadline = QDeadlineTimer(m_limits.exchangeMs);
        m_waitStarted.start();
        const Wait sent = sendAll(frame + request);
        if (sent != Done)
            return failed(result, sent);
        // Set only once the socket's write buffer is empty; a send that breaks off part way leaves
        // it false.
        result.requestSent = true;

        QByteArray length;
        m_waitStarted.start();
        const Wait lengthRead = receive(length, 4, nullptr);
        if (lengthRead != Done)
            return failed(result, lengthRead);
        const qint32 announced = qFromLittleEndian<qint32>(length.constData());
        // A negative length counts as a failed connection. An answer of exactly maxAnswerBytes is
        // still accepted.
        if (announced < 0)
            return failed(result, SocketError);
        if (announced > m_limits.maxAnswerBytes)
            return failed(result, TooLarge);

        const Wait answered = receive(result.answer, announced, &announced);
        m_socket.abort();
        if (answered != Done)
            return failed(result, answered);
        result.outcome = ExchangeResult::Outcome::Answered;
        return result;
    }

private:
    enum Wait { Done, SocketError, TimedOut, Cancelled, TooLarge };

    bool cancelled() const { return m_cancel && m_cancel->requested(); }

    void tell(const QString& status, int percent)
    {
        if (m_progress)
            m_progress(status, percent);
    }

    QString waitedText() const { return QStringLiteral("  已等待 %1 秒").arg(m_waitStarted.elapsed() / 1000); }

    // Sleeps until the socket reports something, the deadline passes, a
    // second went by (the status line counts the seconds) or the operator
    // cancels; the callers look at the socket's state afterwards.
    void waitForEvent()
    {
        // With no time left it returns at once, and the caller's own deadline check ends the step.
        // Otherwise it sleeps a second at most: 250 ms left gives 250, 8000 gives 1000.
        const qint64 left = m_deadline.remainingTime();
        if (left == 0)
            return;
        m_timer.start(int(std::min<qint64>(left, 1000)));
        m_loop.exec(m_cancel ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        m_timer.stop();
    }

    Wait connectTo(const GatewayEndpoint& endpoint)
    {
        if (endpoint.host.isEmpty())
            return SocketError;
        m_deadline = QDeadlineTimer(m_limits.connectMs);
        m_socket.connectToHost(endpoint.host, endpoint.port);
        // connectToHost leaves UnconnectedState as it starts, so meeting that state inside the
        // loop means the attempt has failed.
        while (m_socket.state() != QAbstractSocket::ConnectedState) {
            if (cancelled()) {
                m_socket.abort();
                return Cancelled;
            }
            if (m_socket.state() == QAbstractSocket::UnconnectedState || m_deadline.hasExpired()) {
                m_socket.abort();
                return SocketError;
            }
            waitForEvent();
        }
        return Done;
    }

    Wait sendAll(const QByteArray& bytes)
    {
        const qint64 total = bytes.size();
        // write() only queues the bytes; the loop below waits until the socket has passed them to
        // the system, which does not prove that the gateway received them.
        if (m_socket.write(bytes) != total)
            return SocketError;
        while (m_socket.bytesToWrite() > 0) {
            const qint64 done = total - m_socket.bytesToWrite();
            tell(GatewayText::Sending + QStringLiteral("  ") + movedText(QStringLiteral("已发送 "), done, total),
                 int(done * 100 / std::max<qint64>(total, 1)));
            if (cancelled())
                return Cancelled;
            if (m_socket.state() != QAbstractSocket::ConnectedState)
                return SocketError;
            if (m_deadline.hasExpired())
                return TimedOut;
            waitForEvent();
        }
        tell(GatewayText::Sending + QStringLiteral("  ") + movedText(QStringLiteral("已发送 "), total, total),
             100);
        return Done;
    }

    // Reads exactly `count` bytes; `total` (the announced answer's length)
    // drives the progress. Bytes that came with a close are still read before
    // giving up.
    Wait receive(QByteArray& into, qint64 count, const qint32* total)
    {
        // The reservation stops at 1 MB, so a large announced length takes memory only as bytes
        // really arrive.
        into.reserve(qsizetype(std::min<qint64>(count, 1 << 20)));
        while (into.size() < count) {
            if (m_socket.bytesAvailable() > 0) {
                // Never reads past count: if the length and ten answer bytes arrive together, the
                // first call takes four and leaves ten for the second.
                into += m_socket.read(count - into.size());
                if (total)
                    m_waitStarted.start(); // bytes move: the wait starts over
            }
            if (into.size() >= count)
                break;
            // The percentage is worked out in 64 bits, since 64 MB times 100 does not fit in 32.
            if (total)
                tell(GatewayText::Receiving + QStringLiteral("  ") +
                         movedText(QStringLiteral("已接收 "), into.size(), *total) +
                         (m_waitStarted.elapsed() >= 1000 ? waitedText() : QString()),
                     *total > 0 ? int(qint64(into.size()) * 100 / *total) : 0);
            else
                tell(GatewayText::Waiting + waitedText(), 0);
            if (cancelled())
                return Cancelled;
            // Looked at before the connection state, so bytes that arrived during the progress
            // call are not lost to a close.
            if (m_socket.bytesAvailable() > 0)
                continue;
            if (m_socket.state() != QAbstractSocket::ConnectedState)
                return SocketError;
            if (m_deadline.hasExpired())
                return TimedOut;
            waitForEvent();
        }
        if (total)
            tell(GatewayText::Receiving + QStringLiteral("  ") +
                     movedText(QStringLiteral("已接收 "), *total, *total),
                 100);
        return Done;
    }

    // Leaves requestSent and any partial answer as they are, so the caller can still tell whether
    // the gateway may have acted.
    ExchangeResult& failed(ExchangeResult& result, Wait why)
    {
        m_socket.abort();
        switch (why) {
        case TimedOut:
            result.outcome = ExchangeResult::Outcome::TimedOut;
            result.errorText = GatewayText::ReceiveTimedOut;
            break;
        case Cancelled:
            result.outcome = ExchangeResult::Outcome::Cancelled;
            result.errorText = GatewayText::Cancelled;
            break;
        case TooLarge:
            result.outcome = ExchangeResult::Outcome::TooLarge;
            result.errorText = GatewayText::AnswerTooLarge;
            break;
        default:
            result.outcome = ExchangeResult::Outcome::ConnectionFailed;
            result.errorText = GatewayText::ConnectionFailed;
            break;
        }
        return result;
    }

    // Held by reference: the limits and the progress function must outlive the run, as Exchange's
    // parameters do.
    const ExchangeLimits& m_limits;
    const ExchangeProgress& m_progress;
    ExchangeCancel* m_cancel;
    QTcpSocket m_socket;
    // Declared after the socket and so destroyed before it, taking its connections along: a state
    // change from the socket's own destructor no longer reaches the loop.
    QEventLoop m_loop;
    QTimer m_timer;
    QDeadlineTimer m_deadline;
    QElapsedTimer m_waitStarted;
};
} // namespace

ExchangeResult Exchange(const GatewayEndpoint& endpoint, const QByteArray& request, const ExchangeLimits& limits,
                        const ExchangeProgress& progress, ExchangeCancel* cancel)
{
    ExchangeRun run(limits, progress, cancel);
    return run.run(endpoint, request);
}
