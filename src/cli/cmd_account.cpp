#include "cli/command_options.h"
#include "sms/gateway_account.h"
#include "store/database.h"
#include "store/text_utils.h"

#include <QTextStream>

#include <cstdio>

// The gateway account of a data file, for scripts and support that set a
// machine up: the same record and rules as the account window. The password
// is never printed.
namespace {
const QString Usage = QStringLiteral(
    "account show|set|fetch|clear [--datafile FILE] [--number N --password P] [--host H] [--port P]   show, "
    "record (set; without --password the first line of standard input), fetch the balance from the gateway, or "
    "delete the account recorded in the data file");

void print(const AccountValues& values)
{
    Cli::out(QStringLiteral("Account: ") + values.number);
    Cli::out(QStringLiteral("Balance: ") + values.balanceText);
    Cli::out(QStringLiteral("Price: ") + values.priceText);
}

int set(const Cli::Options& options)
{
    if (!options.has(QStringLiteral("number")))
        return Cli::usageError(QStringLiteral("set needs --number N"));
    // As the local-record dialog takes them: trimmed, letters in capitals as typed there.
    const QString number = trimBlanks(options.value(QStringLiteral("number")));
    const QString password =
        upperAscii(trimBlanks(options.has(QStringLiteral("password")) ? options.value(QStringLiteral("password"))
                                                                      : Cli::lineFromInput()));
    if (number.isEmpty())
        return Cli::usageError(QStringLiteral("--number is empty; \"account clear\" deletes the record"));
    QString problem;
    if (checkLocalRecord(number, password, password, &problem) != LocalRecordVerdict::Accept)
        return Cli::failure(problem);
    AccountValues values = loadAccountRecord();
    recordLocalAccount(values, number, password);
    return 0;
}

int fetch(const Cli::Options& options)
{
    GatewayEndpoint endpoint;
    QString message;
    if (!Cli::gatewayEndpointOf(options, &endpoint, &message))
        return Cli::usageError(message);
    AccountValues values = loadAccountRecord();
    DirectGateway gateway(endpoint);
    const FetchResult result = fetchBalance(values, gateway);
    if (!result.succeeded)
        return Cli::failure(Cli::oneLine(result.message));
    Cli::out(QStringLiteral("Balance: ") + values.balanceText);
    Cli::out(QStringLiteral("Price: ") + values.priceText);
    return 0;
}

int account(const QStringList& arguments)
{
    Cli::Options options;
    QString message;
    const QStringList valueOptions = {QStringLiteral("datafile"), QStringLiteral("number"),
                                      QStringLiteral("password"), QStringLiteral("host"), QStringLiteral("port")};
    if (!options.parse(arguments, valueOptions, {}, &message))
        return Cli::usageError(message);
    static const QStringList actions = {QStringLiteral("show"), QStringLiteral("set"), QStringLiteral("fetch"),
                                        QStringLiteral("clear")};
    if (options.positional().size() != 1 || !actions.contains(options.positional().first()))
        return Cli::usageError(QStringLiteral("usage: ") + Usage);
    const QString action = options.positional().first();
    if (action != QStringLiteral("set") &&
        (options.has(QStringLiteral("number")) || options.has(QStringLiteral("password"))))
        return Cli::usageError(QStringLiteral("--number and --password belong to \"account set\""));

    if (!Cli::openDataFile(options))
        return 1;
    int code = 0;
    if (action == QStringLiteral("show")) {
        print(peekAccountRecord());
    } else if (action == QStringLiteral("set")) {
        code = set(options);
    } else if (action == QStringLiteral("fetch")) {
        code = fetch(options);
    } else {
        AccountValues values = loadAccountRecord();
        clearAccountRecord(values);
    }
    Database::close();
    return code;
}

const CliRegistration registration({QStringLiteral("account"), Usage, account});
} // namespace
