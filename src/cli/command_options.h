#pragma once
#include "cli/cli.h"
#include "sms/gateway_exchange.h"

// What several commands take from their options alike.
namespace Cli {
// --datafile FILE, else the data file in the program folder.
QString dataFilePath(const Options& options);
// Opens that data file; false, the reason printed, when it does not open.
bool openDataFile(const Options& options);
// The gateway of the settings, --host and --port in place of theirs; false,
// the message set, when --port is no port number.
bool gatewayEndpointOf(const Options& options, GatewayEndpoint* endpoint, QString* message);
// The next line of standard input: where a password comes from when it must
// not stand on the command line, which every user of the machine can read.
QString lineFromInput();
// A message of the windows, its lines joined by \r, as one line.
QString oneLine(const QString& message);
} // namespace Cli
