#include "cli/cli.h"
#include "exchange/backup.h"
#include "platform/app_error.h"

#include <QDir>

// The same backups the window takes, so they can be scheduled. The program
// folder is the one the program uses ($QINGHE_HOME, else this executable's).
namespace {
int backup(const QStringList& arguments)
{
    if (!arguments.isEmpty())
        return Cli::usageError(QStringLiteral("usage: backup"));
    try {
        Cli::out(QDir::toNativeSeparators(backUpDataFile()));
    } catch (const AppError& e) {
        return Cli::failure(e.text());
    }
    return 0;
}

int backups(const QStringList& arguments)
{
    if (!arguments.isEmpty())
        return Cli::usageError(QStringLiteral("usage: backups"));
    for (const QString& name : listBackups())
        Cli::out(name);
    return 0;
}

const CliRegistration r1({QStringLiteral("backup"),
                          QStringLiteral("backup               back up the data file into bak/, print its path"),
                          backup});
const CliRegistration r2({QStringLiteral("backups"),
                          QStringLiteral("backups              list the backups in bak/"), backups});
} // namespace
