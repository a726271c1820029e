#include "cli/cmd_sms_send.h"
#include "cli/command_options.h"
#include "platform/clock.h"
#include "session/date_range.h"
#include "history/history_list_model.h"
#include "history/sent_history.h"
#include "store/database.h"

// The SMS history as the history window lists it, for reports and support:
// the same query, the same keyword filter, one tab-separated line per message.
namespace {
const QString Usage =
    QStringLiteral("sms history --operator NAME [--period 本日|昨日|本月|上月|本季度|上季度|本年|本周|上周 | "
                   "--from DATE --to DATE] "
                   "[--keyword K] [--number N] [--as-of DATE] [--datafile FILE]   list the operator's sent SMS "
                   "(time, recipients, "
                   "first number, first name, text, and 结果未知 for a sending whose outcome is unknown); "
                   "--number lists what was sent to one number (time, text)");
const QString DayFormat = QStringLiteral("yyyy-MM-dd");

// One field of a line: line breaks show as \r and tabs as \t, so every
// message stays on one line; a backslash shows doubled, so a typed "\r"
// reads apart from a line break.
QString field(const QString& text)
{
    QString f = text;
    f.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    f.replace(QStringLiteral("\r\n"), QStringLiteral("\\r"));
    f.replace(QStringLiteral("\r"), QStringLiteral("\\r"));
    f.replace(QStringLiteral("\n"), QStringLiteral("\\r"));
    f.replace(QStringLiteral("\t"), QStringLiteral("\\t"));
    return f;
}

QString timeText(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool parseDay(const QString& text, QDate* day)
{
    *day = QDate::fromString(text, DayFormat);
    return day->isValid();
}

// The range the options name; a message on failure.
bool rangeOf(const Cli::Options& options, QDate asOf, DateRange* range, QString* message)
{
    const bool period = options.has(QStringLiteral("period"));
    const bool from = options.has(QStringLiteral("from"));
    const bool to = options.has(QStringLiteral("to"));
    if (period && (from || to)) {
        *message = QStringLiteral("--period and --from/--to exclude each other");
        return false;
    }
    if (period) {
        const std::optional<PresetRange> option = PresetRangeNamed(options.value(QStringLiteral("period")));
        if (!option || *option == PresetRange::Custom) {
            *message = QStringLiteral("unknown --period %1").arg(options.value(QStringLiteral("period")));
            return false;
        }
        *range = PresetDateRange(*option, asOf);
        return true;
    }
    if (from || to) {
        QDate first;
        QDate last;
        if (!from || !to || !parseDay(options.value(QStringLiteral("from")), &first) ||
            !parseDay(options.value(QStringLiteral("to")), &last)) {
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
    *range = RecentDaysRange(asOf);
    return true;
}

int smsHistoryCommand(const QStringList& arguments)
{
    Cli::Options options;
    QString message;
    const QStringList valueOptions = {
        QStringLiteral("operator"), QStringLiteral("period"), QStringLiteral("from"),  QStringLiteral("to"),
        QStringLiteral("keyword"),  QStringLiteral("number"), QStringLiteral("as-of"), QStringLiteral("datafile")};
    if (!options.parse(arguments, valueOptions, {}, &message))
        return Cli::usageError(message);
    if (options.positional() != QStringList{QStringLiteral("history")} || !options.has(QStringLiteral("operator")))
        return Cli::usageError(QStringLiteral("usage: ") + Usage);
    const QString operatorName = options.value(QStringLiteral("operator"));

    QDate asOf = Clock::current().today();
    if (options.has(QStringLiteral("as-of")) && !parseDay(options.value(QStringLiteral("as-of")), &asOf))
        return Cli::usageError(QStringLiteral("--as-of takes a day (yyyy-MM-dd)"));
    const bool byNumber = options.has(QStringLiteral("number"));
    DateRange range;
    if (byNumber) {
        // A number's history has no range and no keyword, as in the window.
        for (const QString& other :
             {QStringLiteral("period"), QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("keyword")})
            if (options.has(other))
                return Cli::usageError(QStringLiteral("--number lists every message to the number; --%1 does "
                                                      "not apply")
                                           .arg(other));
    } else if (!rangeOf(options, asOf, &range, &message)) {
        return Cli::usageError(message);
    }

    if (!Cli::openDataFile(options))
        return 1;
    if (byNumber) {
        for (const NumberHistoryRow& row :
             LoadNumberHistory(options.value(QStringLiteral("number")), operatorName))
            Cli::out(timeText(row.time) + u'\t' + field(row.text));
    } else {
        HistoryListModel list(HistoryListModel::Kind::Sms);
        list.load(operatorName, range, options.value(QStringLiteral("keyword")));
        for (int i = 0; i < list.shownCount(); ++i) {
            const HistoryRow* row = list.rowAt(i);
            QString line = timeText(row->time()) + u'\t' + QString::number(row->recipientCount) + u'\t' +
                           field(row->firstNumber) + u'\t' + field(row->firstName) + u'\t' + field(row->text);
            if (row->outcomeUnknown)
                line +=
                    u'\t' + UnknownOutcomeText + QStringLiteral("（") + UnknownOutcomeHint + QStringLiteral("）");
            Cli::out(line);
        }
    }
    Database::close();
    return 0;
}

// "sms send" has its own file; both share the command's name, and the word
// after it says which is meant.
int smsCommand(const QStringList& arguments)
{
    if (!arguments.isEmpty() && arguments.first() == QStringLiteral("send"))
        return SmsSendCommand(arguments);
    return smsHistoryCommand(arguments);
}

const CliRegistration registration({QStringLiteral("sms"), Usage + QStringLiteral("\n  ") + SmsSendUsage(),
                                    smsCommand});
} // namespace
