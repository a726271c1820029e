// qinghe-gateway-sim: a local SMS gateway on loopback. Prints
// "listening on 127.0.0.1:PORT" once it accepts connections.
#include "sim_gateway.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr qint32 MaxRequestBytes = 64 * 1024 * 1024;
constexpr int IdleLimitMs = 60 * 1000;

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

// One client connection: gathers a framed request, answers it, closes.
void serve(QTcpSocket* socket, SimGateway& gateway)
{
    const auto buffer = std::make_shared<QByteArray>();
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->start(IdleLimitMs);
    QObject::connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto reply = [socket](const QByteArray& answer) {
        QByteArray frame(4, '\0');
        qToLittleEndian<qint32>(qint32(answer.size()), frame.data());
        socket->write(frame + answer);
        socket->disconnectFromHost();
    };
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer, &gateway, reply, idle] {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        *buffer += socket->readAll();
        idle->start(IdleLimitMs);
        if (buffer->size() < 4)
            return;
        const qint32 length = qFromLittleEndian<qint32>(buffer->constData());
        if (length < 0 || length > MaxRequestBytes) {
            socket->readAll();
            reply(SimGateway::refusal(QStringLiteral("请求长度错误"))); // refused without waiting for it
            return;
        }
        if (buffer->size() - 4 < length)
            return;
        const QByteArray request = buffer->mid(4, length);
        buffer->clear();
        reply(gateway.answer(request));
    });
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qinghe-gateway-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A local SMS gateway for running and testing Qinghe."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1 (0 = any free)."),
                                        QStringLiteral("PORT"), QStringLiteral("0"));
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("SQLite file of accounts and outbox."),
                                      QStringLiteral("FILE"), QStringLiteral("qinghe-gateway.sqlite"));
    const QCommandLineOption logOption(
        QStringLiteral("log"), QStringLiteral("Readable outbox log (default: FILE of --db + .outbox.log)."),
        QStringLiteral("FILE"));
    const QCommandLineOption priceOption(QStringLiteral("price"), QStringLiteral("Price per message."),
                                         QStringLiteral("AMOUNT"), QStringLiteral("0.1"));
    const QCommandLineOption feeOption(QStringLiteral("transfer-fee"),
                                       QStringLiteral("Fee per address-book upload or download."),
                                       QStringLiteral("AMOUNT"), QStringLiteral("1"));
    const QCommandLineOption grantOption(QStringLiteral("grant"), QStringLiteral("Balance of a new account."),
                                         QStringLiteral("AMOUNT"), QStringLiteral("0"));
    const QCommandLineOption versionOption(QStringLiteral("version-text"),
                                           QStringLiteral("Newest program version told to clients."),
                                           QStringLiteral("TEXT"), QStringLiteral("1.0.0"));
    const QCommandLineOption maxPagesOption(
        QStringLiteral("max-pages"),
        QStringLiteral("Let the database grow to at most N pages (1: not at all), to try a full disk."),
        QStringLiteral("N"));
    parser.addOptions(
        {portOption, dbOption, logOption, priceOption, feeOption, grantOption, versionOption, maxPagesOption});
    parser.process(app);

    auto fail = [](const QString& message) {
        std::fprintf(stderr, "qinghe-gateway-sim: %s\n", message.toUtf8().constData());
        return 2;
    };
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535)
        return fail(QStringLiteral("--port takes a number from 0 to 65535"));
    SimGateway::Terms terms;
    const std::optional<qint64> price = SimGateway::parseMoney(parser.value(priceOption));
    const std::optional<qint64> fee = SimGateway::parseMoney(parser.value(feeOption));
    const std::optional<qint64> grant = SimGateway::parseMoney(parser.value(grantOption));
    if (!price || *price < 0 || !fee || *fee < 0 || !grant)
        return fail(QStringLiteral("--price, --transfer-fee and --grant take amounts such as 0.1"));
    terms.price = *price;
    terms.transferFee = *fee;
    terms.grant = *grant;
    terms.versionText = parser.value(versionOption);

    const QString dbFile = parser.value(dbOption);
    const QString logFile =
        parser.isSet(logOption) ? parser.value(logOption) : dbFile + QStringLiteral(".outbox.log");
    SimGateway gateway(dbFile, logFile, terms);
    if (!gateway.isOpen())
        return fail(QStringLiteral("cannot open %1: %2").arg(dbFile, gateway.openError()));
    if (parser.isSet(maxPagesOption)) {
        bool pagesOk = false;
        const int pages = parser.value(maxPagesOption).toInt(&pagesOk);
        if (!pagesOk || pages < 1 || !gateway.limitPages(pages))
            return fail(QStringLiteral("--max-pages takes a number of pages from 1"));
    }

    // SIGTERM and SIGINT end the event loop through a pipe, so the database closes cleanly.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return fail(QStringLiteral("cannot set up signal handling"));
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, quint16(port)))
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(server.errorString()));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &gateway] {
        while (QTcpSocket* socket = server.nextPendingConnection())
            serve(socket, gateway);
    });
    std::printf("listening on 127.0.0.1:%u\n", unsigned(server.serverPort()));
    std::fflush(stdout);
    const int code = app.exec();
    server.close();
    return code;
}
