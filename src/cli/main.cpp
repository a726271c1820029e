#include "cli/cli.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return Cli::usageError(QStringLiteral("no command given (see qinghe-cli help)"));
    if (arguments.first() == QStringLiteral("help") || arguments.first() == QStringLiteral("--help")) {
        Cli::out(QStringLiteral("usage: qinghe-cli COMMAND [ARGUMENTS]"));
        for (const CliCommand& c : Cli::commands())
            Cli::out(QStringLiteral("  ") + c.usage);
        return 0;
    }
    const QString name = arguments.takeFirst();
    for (const CliCommand& c : Cli::commands())
        if (c.name == name) {
            try {
                return c.run(arguments);
            } catch (const std::exception& e) {
                return Cli::failure(QString::fromUtf8(e.what()));
            }
        }
    return Cli::usageError(QStringLiteral("unknown command %1 (see qinghe-cli help)").arg(name));
}
