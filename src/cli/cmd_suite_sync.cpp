#include "cli/command_options.h"
#include "exchange/suite_sync.h"
#include "session/session_state.h"
#include "store/database.h"

// The synchronisation from the business suite without the windows: the
// suite's rows in the data file's tables become contacts, as the hidden
// buttons of the contact book and the SMS composer do it.
namespace {
const QString Usage =
    QStringLiteral("suite-sync [--edition lsfd] --operator NAME [--datafile FILE]   copy the business suite's "
                   "suppliers, customers, members and employees with a valid mobile number into the contact book "
                   "as NAME (--edition: the program's first argument, lsfd for the branch-store tables); prints "
                   "each source's Read and Written rows, then Deleted; on failure nothing changes and the reason, "
                   "naming the source, goes to stderr");

int suiteSync(const QStringList& arguments)
{
    Cli::Options options;
    QString message;
    if (!options.parse(arguments,
                       {QStringLiteral("edition"), QStringLiteral("operator"), QStringLiteral("datafile")}, {},
                       &message))
        return Cli::usageError(message);
    if (!options.positional().isEmpty() || !options.has(QStringLiteral("operator")))
        return Cli::usageError(QStringLiteral("usage: ") + Usage);
    if (!Cli::openDataFile(options))
        return 1;
    currentSession().OperatorName = options.value(QStringLiteral("operator"));
    currentSession().Edition = editionFor(options.value(QStringLiteral("edition")));
    SuiteSyncProgress quiet;
    const SuiteSyncResult result = RunSuiteSync(suiteModuleFor(currentSession().Edition), quiet);
    Database::close();
    if (!result.succeeded)
        return Cli::failure(Cli::oneLine(result.errorText));
    for (const SuiteSource source : SuiteSources)
        Cli::out(QStringLiteral("%1: Read %2, Written %3")
                     .arg(SuiteSync::sourceKey(source))
                     .arg(result.of(source).read)
                     .arg(result.of(source).written));
    Cli::out(QStringLiteral("Deleted: %1").arg(result.deleted));
    return 0;
}

const CliRegistration registration({QStringLiteral("suite-sync"), Usage, suiteSync});
} // namespace
