/*
 * Sends the contact book to the SMS gateway or fetches the online copy from a shell, and reports
 * the outcome as "Field: value" lines. networkBook settles every question about the arguments
 * before it opens the data file, then puts the operator and the recorded account into the current
 * session and runs one of the two transfers. Both transfers give back a TransferResult, and the
 * printed fields and the exit code are worked out from it after the data file is closed.
 */
#include "cli/command_options.h"
#include "platform/app_error.h"
#include "session/session_state.h"
#include "sms/account_record.h"
#include "sms/network_book.h"
#include "store/database.h"
#include "store/money.h"

// The network address book without the window: the account recorded in the
// data file, the balance asked first, the transfer and, for a download, the
// import with its groups, as the window runs them.
namespace {
const QString Usage = QStringLiteral(
    "network-book upload [--replace] | download  --operator NAME [--datafile FILE] [--host H] [--port P]   "
    "upload the contact book to the SMS gateway (adding to the online copy, or replacing it) or download the "
    "online copy into it, as NAME, with the recorded account; prints Succeeded, Balance and Fee (those the "
    "gateway told), Added, Updated, Skipped, GroupsCreated and GroupsWithoutParent after a download, and "
    "ErrorText last on failure");

void print(const QString& field, const QString& value)
{
    Cli::out(field + QStringLiteral(": ") + value);
}

int networkBook(const QStringList& arguments)
{
    Cli::Options options;
    QString message;
    if (!options.parse(arguments,
                       {QStringLiteral("operator"), QStringLiteral("datafile"), QStringLiteral("host"),
                        QStringLiteral("port")},
                       {QStringLiteral("replace")}, &message))
        return Cli::usageError(message);
    const QStringList& positional = options.positional();
    // The whole positional list is compared, not just its first word, so a missing verb or an
    // extra word as in "upload download" matches neither and ends in the usage error.
    const bool upload = positional == QStringList{QStringLiteral("upload")};
    const bool download = positional == QStringList{QStringLiteral("download")};
    if ((!upload && !download) || !options.has(QStringLiteral("operator")))
        return Cli::usageError(QStringLiteral("usage: ") + Usage);
    if (download && options.has(QStringLiteral("replace")))
        return Cli::usageError(QStringLiteral("--replace is for an upload"));
    GatewayEndpoint endpoint;
    if (!Cli::gatewayEndpointOf(options, &endpoint, &message))
        return Cli::usageError(message);

    if (!Cli::openDataFile(options))
        return 1;
    currentSession().OperatorName = options.value(QStringLiteral("operator"));
    TransferResult result;
    try {
        // The account can only be read once the data file is open. Neither transfer below takes it
        // as an argument, so it has to be in the session before they start; an unrecorded number
        // or password becomes an empty string here.
        currentSession().GatewayAccount = AccountRecord::number().value_or(QString());
        currentSession().GatewayPassword = AccountRecord::password().value_or(QString());
        DirectGateway gateway(endpoint);
        if (upload) {
            result = uploadNetworkBook(gateway, options.has(QStringLiteral("replace")));
        } else {
            ImportProgress quiet;
            result = downloadNetworkBook(gateway, currentSession().OperatorName, quiet);
        }
    } catch (const AppError& e) {
        // This return leaves before the close further down, so the failure path needs its own.
        Database::close();
        return Cli::failure(Cli::oneLine(e.text()));
    }
    Database::close();

    // A download can be transferred and still fail in its import. It then prints Succeeded: false
    // and no counts, yet still the Fee, which depends on transferred alone.
    const bool succeeded = result.transferred && !result.importFailed;
    print(QStringLiteral("Succeeded"), succeeded ? QStringLiteral("true") : QStringLiteral("false"));
    // What the gateway never told (a refusal, no connection) is left out
    // rather than printed as the stand-in -1 of an unknown balance.
    if (result.balance != Money::unknown())
        print(QStringLiteral("Balance"), result.balance.toText());
    if (result.transferred)
        print(QStringLiteral("Fee"), result.fee.toText());
    if (download && succeeded) {
        print(QStringLiteral("Added"), QString::number(result.counts.added));
        print(QStringLiteral("Updated"), QString::number(result.counts.updated));
        print(QStringLiteral("Skipped"), QString::number(result.counts.skipped));
        print(QStringLiteral("GroupsCreated"), QString::number(result.counts.groupsCreated));
        print(QStringLiteral("GroupsWithoutParent"), QString::number(result.counts.groupsWithoutParent));
    }
    if (!succeeded)
        print(QStringLiteral("ErrorText"), Cli::oneLine(result.errorText));
    return succeeded ? 0 : 1;
}

// Objects of one source file are initialised in the order they are defined, so Usage has to stay
// above this registration, which reads it before main starts.
const CliRegistration registration({QStringLiteral("network-book"), Usage, networkBook});
} // namespace
