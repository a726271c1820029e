#include "sms/gateway_exchange.h"

#include "build_settings.h"
#include "store/text_utils.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QtEndian>
#include <QTimer>

GatewayEndpoint GatewayEndpoint::fromSettings()
{
    GatewayEndpoint endpoint{QString::fromUtf8(BuildSettings::GatewayHost), quint16(BuildSettings::GatewayPort)};
    const QString host = qEnvironmentVariable("QINGHE_GATEWAY_HOST");
    if (!IsBlank(host))
        endpoint.host = host;
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("QINGHE_GATEWAY_PORT", &ok);
    if (ok && port > 0 && port < 65536)
        endpoint.port = quint16(port);
    endpoint.host = TrimBlanks(endpoint.host);
    return endpoint;
}

bool ExchangeResult::complete() const
{
    return outcome == Outcome::Answered && answer.contains("</SMS>");
}

namespace {
// Drives one connection through its steps; every wait is on the socket's
// signals or a deadline, never a poll.
class ExchangeRun {
public:
    ExchangeRun(const ExchangeLimits& limits, const ExchangeProgress& progress)
        : m_limits(limits), m_progress(progress)
    {
        m_timer.setSingleShot(true);
        const auto wake = [this] { m_loop.exit(); };
        QObject::connect(&m_timer, &QTimer::timeout, &m_loop, wake);
        QObject::connect(&m_socket, &QTcpSocket::errorOccurred, &m_loop, wake);
        QObject::connect(&m_socket, &QTcpSocket::stateChanged, &m_loop, wake);
        QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_loop, wake);
        QObject::connect(&m_socket, &QTcpSocket::bytesWritten, &m_loop, wake);
    }

    ExchangeResult run(const GatewayEndpoint& endpoint, QByteArray request)
    {
        ExchangeResult result;
        if (!connectTo(endpoint)) {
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
        qToLittleEndian<qint32>(qint32(request.size()), frame.data());
        tell(GatewayText::Sending, 0);
        // The gateway gets the same time to take the request and announce its answer.
        m_deadline = QDeadlineTimer(m_limits.receiveMs);
        const Wait sent = sendAll(frame + request);
        if (sent != Done)
            return failed(result, sent);

        QByteArray length;
        const Wait lengthRead = receive(length, 4, nullptr);
        if (lengthRead != Done)
            return failed(result, lengthRead);
        const qint32 announced = qFromLittleEndian<qint32>(length.constData());
        if (announced < 0 || announced > m_limits.maxAnswerBytes)
            return failed(result, SocketError);

        tell(GatewayText::Receiving, 0);
        m_deadline = QDeadlineTimer(m_limits.receiveMs);
        const Wait answered = receive(result.answer, announced, &announced);
        m_socket.abort();
        if (answered != Done)
            return failed(result, answered);
        result.outcome = ExchangeResult::Outcome::Answered;
        return result;
    }

private:
    enum Wait { Done, SocketError, TimedOut };

    void tell(const QString& status, int percent)
    {
        if (m_progress)
            m_progress(status, percent);
    }

    // Sleeps until the socket reports something or the deadline passes; the
    // callers look at the socket's state afterwards.
    void waitForEvent()
    {
        const qint64 left = m_deadline.remainingTime();
        if (left == 0)
            return;
        m_timer.start(int(std::min<qint64>(left, std::numeric_limits<int>::max())));
        m_loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_timer.stop();
    }

    bool connectTo(const GatewayEndpoint& endpoint)
    {
        if (endpoint.host.isEmpty())
            return false;
        m_deadline = QDeadlineTimer(m_limits.connectMs);
        m_socket.connectToHost(endpoint.host, endpoint.port);
        while (m_socket.state() != QAbstractSocket::ConnectedState) {
            if (m_socket.state() == QAbstractSocket::UnconnectedState || m_deadline.hasExpired()) {
                m_socket.abort();
                return false;
            }
            waitForEvent();
        }
        return true;
    }

    Wait sendAll(const QByteArray& bytes)
    {
        if (m_socket.write(bytes) != bytes.size())
            return SocketError;
        while (m_socket.bytesToWrite() > 0) {
            if (m_socket.state() != QAbstractSocket::ConnectedState)
                return SocketError;
            if (m_deadline.hasExpired())
                return TimedOut;
            waitForEvent();
        }
        return Done;
    }

    // Reads exactly `count` bytes; `total` (when given) drives the progress bar.
    // Bytes that came with a close are still read before giving up.
    Wait receive(QByteArray& into, qint64 count, const qint32* total)
    {
        into.reserve(qsizetype(std::min<qint64>(count, 1 << 20)));
        while (into.size() < count) {
            if (m_socket.bytesAvailable() > 0) {
                into += m_socket.read(count - into.size());
                if (total && *total > 0)
                    tell(GatewayText::Receiving, int(qint64(into.size()) * 100 / *total));
                continue;
            }
            if (m_socket.state() != QAbstractSocket::ConnectedState)
                return SocketError;
            if (m_deadline.hasExpired())
                return TimedOut;
            waitForEvent();
        }
        return Done;
    }

    ExchangeResult& failed(ExchangeResult& result, Wait why)
    {
        m_socket.abort();
        if (why == TimedOut) {
            result.outcome = ExchangeResult::Outcome::TimedOut;
            result.errorText = GatewayText::ReceiveTimedOut;
        } else {
            result.outcome = ExchangeResult::Outcome::ConnectionFailed;
            result.errorText = GatewayText::ConnectionFailed;
        }
        return result;
    }

    const ExchangeLimits& m_limits;
    const ExchangeProgress& m_progress;
    QTcpSocket m_socket;
    QEventLoop m_loop;
    QTimer m_timer;
    QDeadlineTimer m_deadline;
};
} // namespace

ExchangeResult Exchange(const GatewayEndpoint& endpoint, const QByteArray& request, const ExchangeLimits& limits,
                        const ExchangeProgress& progress)
{
    ExchangeRun run(limits, progress);
    return run.run(endpoint, request);
}
