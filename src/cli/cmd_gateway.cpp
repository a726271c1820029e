/*
 * Runs one gateway operation per call. The options fill the client's fields, a client method does
 * the exchange and leaves its results in those same fields, and the ones that belong to the
 * operation are then printed, one per line. Passwords are read from standard input in a fixed
 * order before the operation is chosen. Upload and download open the data file first; the other
 * operations do without it. The exit code follows fields.Succeeded.
 */
#include "cli/command_options.h"
#include "sms/gateway_client.h"
#include "sms/gateway_protocol.h"
#include "store/database.h"
#include "store/selection_table.h"

namespace {
const QString Usage =
    QStringLiteral("gateway version|account-info|register|change-info|send|upload|download [--host H] [--port P] "
                   "[--account A] [--password P | --password-stdin] [--name N] [--unit U] [--remark R] "
                   "[--new-password P | --new-password-stdin] [--text T] [--to NUMBER[:NAME]]... [--replace] "
                   "[--datafile FILE]   (a password given on the command line can be seen by every user of "
                   "the machine: --password-stdin reads it from the first line of standard input, "
                   "--new-password-stdin the new one from the next line)");

void print(const QString& field, const QString& value)
{
    Cli::out(field + QStringLiteral(": ") + value);
}

// Hands the reason for a failed open back in message, so the caller can put its own words in front
// of it.
bool openDataFile(const Cli::Options& options, QString* message)
{
    return Database::open(Cli::dataFilePath(options), message);
}

int gateway(const QStringList& arguments)
{
    Cli::Options options;
    QString message;
    const QStringList valueOptions = {
        QStringLiteral("host"), QStringLiteral("port"), QStringLiteral("account"), QStringLiteral("password"),
        QStringLiteral("name"), QStringLiteral("unit"), QStringLiteral("remark"),  QStringLiteral("new-password"),
        QStringLiteral("text"), QStringLiteral("to"),   QStringLiteral("datafile")};
    const QStringList flags = {QStringLiteral("replace"), QStringLiteral("password-stdin"),
                               QStringLiteral("new-password-stdin")};
    if (!options.parse(arguments, valueOptions, flags, &message))
        return Cli::usageError(message);
    if (options.positional().size() != 1)
        return Cli::usageError(QStringLiteral("usage: ") + Usage);
    // The name is matched in the chain further down, so the endpoint and the passwords are dealt
    // with first, whatever it says.
    const QString operation = options.positional().first();

    GatewayEndpoint endpoint;
    if (!Cli::gatewayEndpointOf(options, &endpoint, &message))
        return Cli::usageError(message);

    GatewayClient client(endpoint);
    // A reference, not a copy: what is set here is what the client works with, and its results are
    // read back through the same name.
    GatewayFields& fields = client.fields;
    fields.AccountNumber = options.value(QStringLiteral("account"));
    // Checked before any line is read, so a contradictory call does not sit waiting for input. The
    // placeholder occurs twice in the message and one arg() fills both: --password and
    // --password-stdin exclude each other.
    for (const char* secret : {"password", "new-password"})
        if (options.has(QString::fromLatin1(secret)) &&
            options.has(QString::fromLatin1(secret) + QStringLiteral("-stdin")))
            return Cli::usageError(
                QStringLiteral("--%1 and --%1-stdin exclude each other").arg(QString::fromLatin1(secret)));
    // This read must stay ahead of the one for the new password: with both flags, the first line
    // of input is the current password and the second the new one. With one flag, its password is
    // the first line.
    fields.AccountPassword = options.has(QStringLiteral("password-stdin"))
                                 ? Cli::lineFromInput()
                                 : options.value(QStringLiteral("password"));
    fields.NewPassword = options.has(QStringLiteral("new-password-stdin"))
                             ? Cli::lineFromInput()
                             : options.value(QStringLiteral("new-password"));
    fields.HolderName = options.value(QStringLiteral("name"));
    fields.HolderUnit = options.value(QStringLiteral("unit"));
    fields.HolderRemark = options.value(QStringLiteral("remark"));
    fields.ReplaceBook = options.has(QStringLiteral("replace"));

    // Names of the fields to print after the exchange. Register leaves the list empty, so it
    // prints nothing beyond the two common lines.
    QStringList outputs;
    if (operation == QStringLiteral("version")) {
        client.GetProgramVersion();
        outputs = {QStringLiteral("VersionText")};
    } else if (operation == QStringLiteral("account-info")) {
        client.GetAccountInfo();
        outputs = {QStringLiteral("HolderName"), QStringLiteral("HolderUnit"), QStringLiteral("HolderRemark"),
                   QStringLiteral("Balance"), QStringLiteral("Price")};
    } else if (operation == QStringLiteral("register")) {
        client.Register();
    } else if (operation == QStringLiteral("change-info")) {
        client.ChangeAccountInfo();
        outputs = {QStringLiteral("Balance"), QStringLiteral("Price")};
    } else if (operation == QStringLiteral("send")) {
        // Refused before anything is sent; --text may be given with an empty value, since just its
        // presence is tested.
        if (!options.has(QStringLiteral("text")) || options.values(QStringLiteral("to")).isEmpty())
            return Cli::usageError(QStringLiteral("send needs --text TEXT and at least one --to NUMBER[:NAME]"));
        fields.MessageText = options.value(QStringLiteral("text"));
        for (const QString& to : options.values(QStringLiteral("to"))) {
            // The first colon splits number from name, so 100:Li:A gives the number 100 and the
            // name Li:A. Without a colon the name stays empty. The elements are appended in the
            // order of the options.
            const qsizetype colon = to.indexOf(u':');
            fields.ReceiverList +=
                colon < 0 ? receiverElement(to, {}) : receiverElement(to.left(colon), to.mid(colon + 1));
        }
        client.SendMessages();
        outputs = {QStringLiteral("Value"), QStringLiteral("Balance"), QStringLiteral("Price")};
    } else if (operation == QStringLiteral("upload") || operation == QStringLiteral("download")) {
        // The book is read from or stored to the data file, so it must be open before the client
        // method is called.
        if (!openDataFile(options, &message))
            return Cli::failure(QStringLiteral("cannot open the data file: ") + message);
        if (operation == QStringLiteral("upload"))
            client.UploadBook();
        else
            client.DownloadBook();
        outputs = {QStringLiteral("Value"), QStringLiteral("Balance"), QStringLiteral("Price")};
    } else {
        return Cli::usageError(QStringLiteral("unknown gateway operation %1").arg(operation));
    }

    // Printed for each operation that was run, failed ones included; the operation's own fields
    // follow in both cases, so a script should look at this line first.
    print(QStringLiteral("Succeeded"), fields.Succeeded ? QStringLiteral("true") : QStringLiteral("false"));
    print(QStringLiteral("ErrorText"), fields.ErrorText);
    for (const QString& field : outputs) {
        // Each name put into outputs needs a branch here. A name without one is skipped silently,
        // without a line or an error.
        if (field == QStringLiteral("VersionText"))
            print(field, fields.VersionText);
        else if (field == QStringLiteral("HolderName"))
            print(field, fields.HolderName);
        else if (field == QStringLiteral("HolderUnit"))
            print(field, fields.HolderUnit);
        else if (field == QStringLiteral("HolderRemark"))
            print(field, fields.HolderRemark);
        else if (field == QStringLiteral("Value"))
            print(field, fields.Value.toText());
        else if (field == QStringLiteral("Balance"))
            print(field, fields.Balance.toText());
        else if (field == QStringLiteral("Price"))
            print(field, fields.Price.toText());
    }
    // The count comes from the data file's selection table, which is open at this point because
    // download opened it above.
    if (operation == QStringLiteral("download") && fields.Succeeded)
        print(QStringLiteral("Stored"), QString::number(SelectionTable::count()));
    return fields.Succeeded ? 0 : 1;
}

const CliRegistration registration({QStringLiteral("gateway"), Usage, gateway});
} // namespace
