#include "cli/history_lines.h"

#include "session/date_range.h"

namespace Cli {
static const QString DayFormat = QStringLiteral("yyyy-MM-dd");

// One field of a line: line breaks show as \r and tabs as \t, so every
// message stays on one line; a backslash shows doubled, so a typed "\r"
// reads apart from a line break.
QString historyField(const QString& text)
{
    QString f = text;
    f.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    f.replace(QStringLiteral("\r\n"), QStringLiteral("\\r"));
    f.replace(QStringLiteral("\r"), QStringLiteral("\\r"));
    f.replace(QStringLiteral("\n"), QStringLiteral("\\r"));
    f.replace(QStringLiteral("\t"), QStringLiteral("\\t"));
    return f;
}

QString historyTime(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool parseDay(const QString& text, QDate* day)
{
    *day = QDate::fromString(text, DayFormat);
    return day->isValid();
}

// The range the options name; a message on failure.
bool historyRangeOf(const Cli::Options& options, QDate asOf, DateRange* range, QString* message)
{
    const bool period = options.has(QStringLiteral("period"));
    const bool from = options.has(QStringLiteral("from"));
    const bool to = options.has(QStringLiteral("to"));
    if (period && (from || to)) {
        *message = QStringLiteral("--period and --from/--to exclude each other");
        return false;
    }
    if (period) {
        const std::optional<PresetRange> option = presetRangeNamed(options.value(QStringLiteral("period")));
        if (!option || *option == PresetRange::Custom) {
            *message = QStringLiteral("unknown --period %1").arg(options.value(QStringLiteral("period")));
            return false;
        }
        *range = presetDateRange(*option, asOf);
        return true;
    }
    if (from || to) {
        QDate first;
        QDate last;
        if (!from || !to || !Cli::parseDay(options.value(QStringLiteral("from")), &first) ||
            !Cli::parseDay(options.value(QStringLiteral("to")), &last)) {
            *message = QStringLiteral("--from and --to take one day each (yyyy-MM-dd)");
            return false;
        }
        if (last < first) {
            *message = QStringLiteral("--to lies before --from");
            return false;
        }
        *range = {first, last.addDays(1)};
        return true;
    }
    *range = recentDaysRange(asOf);
    return true;
}

} // namespace Cli
