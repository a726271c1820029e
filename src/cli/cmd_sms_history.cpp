/*
 * Lists an operator's sent SMS as tab-separated lines, either for a range of days with an optional
 * keyword or for a single number, and also decides which command an "sms" call means. smsCommand
 * looks at the first argument and passes the list on to sending, birthdays or smsHistoryCommand.
 * The history command works out its range before opening the data file, so mistakes in the
 * arguments never touch the data.
 */
#include "cli/cmd_sms_birthdays.h"
#include "cli/cmd_sms_send.h"
#include "cli/command_options.h"
#include "cli/history_lines.h"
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
    // parseDay is reached only when the option was given; otherwise asOf stays today. The day
    // serves historyRangeOf alone, so with --number it is checked for its form but does not narrow
    // the list.
    if (options.has(QStringLiteral("as-of")) && !Cli::parseDay(options.value(QStringLiteral("as-of")), &asOf))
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
    } else if (!Cli::historyRangeOf(options, asOf, &range, &message)) {
        // historyRangeOf has put its reason into message, and range is not to be used after it
        // fails.
        return Cli::usageError(message);
    }

    if (!Cli::openDataFile(options))
        return 1;
    if (byNumber) {
        // These lines have two columns, time and text, against five or six in the other listing,
        // so a script has to know which form it asked for.
        for (const NumberHistoryRow& row :
             loadNumberHistory(options.value(QStringLiteral("number")), operatorName))
            Cli::out(Cli::historyTime(row.time) + u'\t' + Cli::historyField(row.text));
    } else {
        HistoryListModel list(HistoryListModel::Kind::Sms);
        list.load(operatorName, range, options.value(QStringLiteral("keyword")));
        // The loop runs over the rows the model shows after load has been given the range and the
        // keyword, so no filtering is done here.
        for (int i = 0; i < list.shownCount(); ++i) {
            const HistoryRow* row = list.rowAt(i);
            QString line = Cli::historyTime(row->time()) + u'\t' + QString::number(row->recipientCount) + u'\t' +
                           Cli::historyField(row->firstNumber) + u'\t' + Cli::historyField(row->firstName) + u'\t' + Cli::historyField(row->text);
            // The sixth column exists only on these lines. A reader that splits at tabs gets five
            // fields for an ordinary message and six for one whose outcome is unknown.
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
    // Only the very first argument is looked at. "sms --operator A send" therefore goes to the
    // history command, which finds "send" where it wants "history" and answers with its usage.
    if (!arguments.isEmpty() && arguments.first() == QStringLiteral("send"))
        return smsSendCommand(arguments);
    if (!arguments.isEmpty() && arguments.first() == QStringLiteral("birthdays"))
        return smsBirthdaysCommand(arguments);
    // An empty argument list ends up here too, and the history command's own check turns it into
    // the usage error.
    return smsHistoryCommand(arguments);
}

// One registration carries the usage of all three commands, since they share the name "sms"; a
// further subcommand needs its text joined here and its branch in smsCommand.
const CliRegistration registration({QStringLiteral("sms"), Usage + QStringLiteral("\n  ") + smsSendUsage() +
                                                               QStringLiteral("\n  ") + smsBirthdaysUsage(),
                                    smsCommand});
} // namespace
