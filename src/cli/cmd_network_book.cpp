#include "cli/command_options.h"
#include "platform/app_error.h"
#include "session/session_state.h"
#include "sms/account_record.h"
#include "sms/network_book.h"
#include "store/database.h"

// The network address book without the window: the account recorded in the
// data file, the balance asked first, the transfer and, for a download, the
// import with its groups, as the window runs them.
namespace {
const QString Usage = QStringLiteral(
    "network-book upload [--replace] | download  --operator NAME [--datafile FILE]   upload the contact book to "
    "the SMS gateway (adding to the online copy, or replacing it) or download the online copy into it, as NAME; "
    "the gateway is QINGHE_GATEWAY_HOST/QINGHE_GATEWAY_PORT or the built-in one");

void print(const QString& field, const QString& value)
{
    Cli::out(field + QStringLiteral(": ") + value);
}

int networkBook(const QStringList& arguments)
{
    Cli::Options options;
    QString message;
    if (!options.parse(arguments, {QStringLiteral("operator"), QStringLiteral("datafile")},
                       {QStringLiteral("replace")}, &message))
        return Cli::usageError(message);
    const QStringList& positional = options.positional();
    const bool upload = positional == QStringList{QStringLiteral("upload")};
    const bool download = positional == QStringList{QStringLiteral("download")};
    if ((!upload && !download) || !options.has(QStringLiteral("operator")))
        return Cli::usageError(QStringLiteral("usage: ") + Usage);
    if (download && options.has(QStringLiteral("replace")))
        return Cli::usageError(QStringLiteral("--replace is for an upload"));

    if (!Cli::openDataFile(options))
        return 1;
    Session().OperatorName = options.value(QStringLiteral("operator"));
    TransferResult result;
    try {
        Session().GatewayAccount = AccountRecord::number().value_or(QString());
        Session().GatewayPassword = AccountRecord::password().value_or(QString());
        ClientBookGateway gateway;
        if (upload) {
            result = UploadNetworkBook(gateway, options.has(QStringLiteral("replace")));
        } else {
            ImportProgress quiet;
            result = DownloadNetworkBook(gateway, Session().OperatorName, quiet);
        }
    } catch (const AppError& e) {
        Database::close();
        return Cli::failure(e.text());
    }
    Database::close();

    const bool succeeded = result.transferred && !result.importFailed;
    print(QStringLiteral("Succeeded"), succeeded ? QStringLiteral("true") : QStringLiteral("false"));
    if (!succeeded)
        print(QStringLiteral("ErrorText"), result.errorText);
    print(QStringLiteral("Balance"), result.balance.toText());
    print(QStringLiteral("Fee"), result.fee.toText());
    if (download && succeeded) {
        print(QStringLiteral("Added"), QString::number(result.counts.added));
        print(QStringLiteral("Updated"), QString::number(result.counts.updated));
        print(QStringLiteral("Skipped"), QString::number(result.counts.skipped));
        print(QStringLiteral("GroupsCreated"), QString::number(result.counts.groupsCreated));
    }
    return succeeded ? 0 : 1;
}

const CliRegistration registration({QStringLiteral("network-book"), Usage, networkBook});
} // namespace
