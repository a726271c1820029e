#include "cli/command_options.h"

#include "platform/app_paths.h"
#include "store/database.h"

#include <QTextStream>

namespace Cli {
QString dataFilePath(const Options& options)
{
    return options.value(QStringLiteral("datafile"), AppPaths::dataFile());
}

bool openDataFile(const Options& options)
{
    const QString path = dataFilePath(options);
    QString message;
    if (Database::open(path, &message))
        return true;
    failure(QStringLiteral("cannot open %1: %2").arg(path, message));
    return false;
}

bool gatewayEndpointOf(const Options& options, GatewayEndpoint* endpoint, QString* message)
{
    *endpoint = GatewayEndpoint::fromSettings();
    if (options.has(QStringLiteral("host")))
        endpoint->host = options.value(QStringLiteral("host"));
    if (options.has(QStringLiteral("port"))) {
        bool ok = false;
        const uint port = options.value(QStringLiteral("port")).toUInt(&ok);
        if (!ok || port == 0 || port > 65535) {
            *message = QStringLiteral("--port takes a number from 1 to 65535");
            return false;
        }
        endpoint->port = quint16(port);
    }
    return true;
}

QString oneLine(const QString& message)
{
    QString line = message;
    return line.replace(u'\r', u' ').trimmed();
}
QString lineFromInput()
{
    // One stream for the whole run, so that two reads take two lines.
    static QTextStream in(stdin);
    return in.readLine();
}
} // namespace Cli
