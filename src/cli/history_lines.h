#pragma once
#include "cli/cli.h"
#include "session/date_range.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// What the SMS and e-mail history commands print alike.
namespace Cli {
// One field of a line: line breaks show as \r and tabs as \t, so every
// message stays on one line; a backslash shows doubled.
QString historyField(const QString& text);
QString historyTime(const QDateTime& time);
// A day as yyyy-MM-dd.
bool parseDay(const QString& text, QDate* day);
// The range of --period or --from/--to, else the last seven days and today
// counted from asOf; a message on failure.
bool historyRangeOf(const Options& options, QDate asOf, DateRange* range, QString* message);
} // namespace Cli
