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
    // One limit for the whole exchange, from the moment the connection stands
    // to the last byte of the answer: a gateway that dribbles its answer out
    // cannot hold the window longer.
    int exchangeMs = 300 * 1000;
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
inline const QString Waiting = QStringLiteral("正在等待电信服务器回答...");
inline const QString Receiving = QStringLiteral("正在接收数据中...");
inline const QString Cancelled = QStringLiteral("已取消等待电信服务器的回答");
inline const QString AnswerTooLarge = QStringLiteral("电信服务器的回答超过64MB上限，已拒收");
inline const QString AnswerIncomplete = QStringLiteral("电信服务器的回答不完整（缺少</SMS>）");
inline const QString AnswerNotGbk = QStringLiteral("电信服务器的回答含有不是GBK编码的文字，无法读出结果");
// The answer names another operation than the one asked for.
QString answerOfOtherOperation(const QString& operation);
} // namespace GatewayText

struct ExchangeResult {
    enum class Outcome { Answered, CannotConnect, ConnectionFailed, TimedOut, Cancelled, TooLarge };
    Outcome outcome = Outcome::CannotConnect;
    // The whole request was handed to the connection: from here on the
    // gateway may have acted on it, whatever happens to the answer.
    bool requestSent = false;
    QByteArray answer; // what arrived, complete or not
    QString errorText; // empty when answered

    // An answer is handed to its reader only when it holds the closing tag.
    bool complete() const;
};

// Told the status line and the progress (0-100) as the exchange goes on: the
// stage with the bytes moved and, while the gateway is silent, the seconds
// waited.
using ExchangeProgress = std::function<void(const QString& status, int percent)>;

// Lets the operator stop waiting: cancel() ends the exchange at once, from
// the status window's button while the exchange waits.
class ExchangeCancel {
public:
    void cancel();
    bool requested() const { return m_requested; }
    // The running exchange's wake-up; set and cleared by the exchange.
    void setWake(std::function<void()> wake) { m_wake = std::move(wake); }

private:
    bool m_requested = false;
    std::function<void()> m_wake;
};

// One request, one framed answer, on a fresh connection: a 4-byte little-endian
// signed length, then that many bytes, both ways. One attempt, no retry. Waits
// in a local event loop, so windows keep painting; without a cancel handle it
// takes no user input, with one the caller's status window (modal to the whole
// program) offers the cancel. The processor stays idle while waiting.
ExchangeResult Exchange(const GatewayEndpoint& endpoint, const QByteArray& request,
                        const ExchangeLimits& limits = {}, const ExchangeProgress& progress = {},
                        ExchangeCancel* cancel = nullptr);
