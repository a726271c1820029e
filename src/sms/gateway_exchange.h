#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

// Where the gateway listens: the build's host and port, unless the environment
// names another (QINGHE_GATEWAY_HOST, QINGHE_GATEWAY_PORT) for running and
// testing against a local gateway.
struct GatewayEndpoint {
    QString host;
    quint16 port = 0;
    static GatewayEndpoint fromSettings();
};

struct ExchangeLimits {
    // Counted from the moment the answer's length arrived; ends a stalled
    // answer. The gateway gets the same time to take the request and announce
    // its answer.
    int receiveMs = 300 * 1000;
    int connectMs = 30 * 1000;
    // A larger announced answer is refused before anything is allocated.
    qint32 maxAnswerBytes = 64 * 1024 * 1024;
};

namespace GatewayText {
inline const QString CannotConnect = QStringLiteral("连接电信服务器异常");
inline const QString ConnectionFailed = QStringLiteral("连接超时");
inline const QString ReceiveTimedOut = QStringLiteral("接收数据超时");
inline const QString Connecting = QStringLiteral("正在连接电信服务器...");
inline const QString Sending = QStringLiteral("正在发送数据中...");
inline const QString Receiving = QStringLiteral("正在接收数据中...");
} // namespace GatewayText

struct ExchangeResult {
    enum class Outcome { Answered, CannotConnect, ConnectionFailed, TimedOut };
    Outcome outcome = Outcome::CannotConnect;
    QByteArray answer; // what arrived, complete or not
    QString errorText; // empty when answered

    // An answer is handed to its reader only when it holds the closing tag.
    bool complete() const;
};

// Told the status line and the progress (0-100) as the exchange goes on.
using ExchangeProgress = std::function<void(const QString& status, int percent)>;

// One request, one framed answer, on a fresh connection: a 4-byte little-endian
// signed length, then that many bytes, both ways. One attempt, no retry. Waits
// in a local event loop that takes no user input, so windows keep painting
// while the operator cannot start anything else; the processor stays idle.
ExchangeResult Exchange(const GatewayEndpoint& endpoint, const QByteArray& request,
                        const ExchangeLimits& limits = {}, const ExchangeProgress& progress = {});
