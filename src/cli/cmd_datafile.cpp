/*
 * Registers one command that hands a file path to Database::createDataFile; any argument count
 * other than one is a usage error before anything is made.
 */
#include "cli/cli.h"
#include "store/database.h"

namespace {
int makeDatafile(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return Cli::usageError(QStringLiteral("usage: make-datafile FILE"));
    Database::createDataFile(arguments.first());
    return 0;
}

const CliRegistration registration({QStringLiteral("make-datafile"),
                                    QStringLiteral("make-datafile FILE   make an empty data file with every table"),
                                    makeDatafile});
} // namespace
