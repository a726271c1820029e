/*
 * Plans the birthday greetings for a span of days, then either shows them or sends them through
 * the gateway. smsBirthdaysCommand checks the arguments, opens the data file and builds the
 * gateway and the request channel; run loads the account, picks the phrases, makes the plan and
 * passes it to printPlan or sendBirthdayGreetings. The account, balance and price travel through
 * the current session, so the account has to be loaded before the boxes are filled. The result
 * reaches the caller as printed fields and an exit code.
 */
#include "cli/cmd_sms_birthdays.h"

#include "cli/command_options.h"
#include "cli/history_lines.h"
#include "platform/clock.h"
#include "session/session_state.h"
#include "sms/birthday_greetings.h"
#include "sms/gateway_account.h"
#include "sms/personal_send.h"
#include "sms/sms_composer_logic.h"
#include "store/data_error.h"
#include "store/database.h"

#include <QRandomGenerator>

// The daily birthday greeting from cron or a systemd timer: today's (or the
// next days') birthdays each get a phrase of the category with their fields
// filled, recorded as the composer records, each number once a day however
// often it runs.
namespace {
void print(const QString& field, const QString& value)
{
    Cli::out(field + QStringLiteral(": ") + value);
}

// As "sms send": 0 done, 1 not (all) sent and worth running again, 3 sent but
// not recorded, 4 outcome unknown.
enum ExitCode { Done = 0, NotAllSent = 1, SentNotRecorded = 3, OutcomeUnknown = 4 };

// The largest --days accepted, itself included. The usage text spells out its own 31, so a change
// here has to be made there as well.
constexpr int MaxDays = 31;

// An option counts as soon as it is given, even with an empty value, so an empty --signature
// replaces the recorded one instead of falling back to it. Balance and price are read from the
// session, which run must have filled by then.
ComposerBoxes signingBoxes(const Cli::Options& options)
{
    const Signing signing = loadSigning();
    ComposerBoxes boxes;
    boxes.signature =
        options.has(QStringLiteral("signature")) ? options.value(QStringLiteral("signature")) : signing.signature;
    boxes.sender =
        options.has(QStringLiteral("sender")) ? options.value(QStringLiteral("sender")) : signing.sender;
    boxes.balanceText = currentSession().SmsBalance.toText();
    boxes.priceText = currentSession().SmsPrice.toText();
    return boxes;
}

// What a run would send, one line a greeting: number, name, text.
void printPlan(const BirthdayPlan& plan, const ComposerBoxes& boxes)
{
    // personalValuesOf works on a whole list, so the rows are first copied out of the plan. From
    // there on the index i ties together the row, its values and the greeting's phrase, and none
    // of the three may be reordered alone.
    std::vector<SendListRow> rows;
    for (const BirthdayPlan::Greeting& g : plan.greetings)
        rows.push_back(g.row);
    const std::vector<PersonalValues> values = personalValuesOf(rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        // replace changes the string it is called on, so it works on a copy of the phrase. Turning
        // carriage returns into line feeds first lets one split handle both kinds of line break.
        const QString body = messageBody(QString(plan.greetings[i].phrase).replace(u'\r', u'\n').split(u'\n'));
        const QString text = MessageText(boxes.signature, boxes.sender, personalText(body, values[i], QString()));
        Cli::out(rows[i].tel + u'\t' + Cli::historyField(rows[i].lxr) + u'\t' + Cli::historyField(text));
    }
}

int run(const Cli::Options& options, int days, Gateway& gateway, RequestChannel& channel)
{
    // Comes first because signingBoxes and the Balance line below take their figures from the
    // session.
    copyAccountIntoSession(loadAccountRecord());
    const QString category = options.value(QStringLiteral("phrase-category"));
    const QStringList phrases = phrasesOfCategory(category);
    // Without a phrase there is nothing to choose from, so the run ends before planning, with exit
    // code 1.
    if (phrases.isEmpty()) {
        print(QStringLiteral("Succeeded"), QStringLiteral("false"));
        print(QStringLiteral("ErrorText"), QStringLiteral("短信常用语中没有这个类别的短信：") + category);
        return NotAllSent;
    }
    // The phrases are drawn anew in every run, so a dry run shows who would be greeted but does
    // not fix which phrase a later real run picks.
    const BirthdayPlan plan =
        planBirthdayGreetings(Clock::current().today(), days, phrases, *QRandomGenerator::global());
    const ComposerBoxes boxes = signingBoxes(options);
    const bool dryRun = options.has(QStringLiteral("dry-run"));
    if (dryRun)
        printPlan(plan, boxes);
    print(QStringLiteral("Recipients"), QString::number(plan.greetings.size()));
    print(QStringLiteral("AlreadyGreeted"), QString::number(plan.alreadyGreeted));
    print(QStringLiteral("SkippedOptOut"), QString::number(plan.optedOut));
    // An empty plan is a success: on a day without birthdays, or when everyone has been greeted
    // already, a scheduled job gets exit code 0 and the gateway is not asked to send.
    if (dryRun || plan.greetings.empty())
        return Done;

    const BirthdayRunOutcome out = sendBirthdayGreetings(plan, boxes, options.value(QStringLiteral("operator")),
                                                         loadForbiddenWords(forbiddenWordsFile()), gateway, channel);
    print(QStringLiteral("Sent"), QString::number(out.sent));
    print(QStringLiteral("Unsent"), QString::number(out.unsent));
    // With the outcome unknown the charge is unknown too, and printing an amount would pass for a
    // fact.
    print(QStringLiteral("Charge"),
          out.stop == SendStop::OutcomeUnknown ? QStringLiteral("unknown") : out.charge.toText());
    print(QStringLiteral("Balance"), currentSession().SmsBalance.toText());
    if (out.stop == SendStop::Sent)
        return Done;
    print(QStringLiteral("ErrorText"), Cli::oneLine(out.message));
    // The two outcomes that must not simply be run again are picked out first; every other stop
    // ends as NotAllSent, which tells a scheduled job to repeat the run.
    if (out.stop == SendStop::OutcomeUnknown)
        return OutcomeUnknown;
    if (out.stop == SendStop::NotRecorded)
        return SentNotRecorded;
    return NotAllSent;
}
} // namespace

QString smsBirthdaysUsage()
{
    // The registration of "sms" in another file calls this during static initialisation. The text
    // must therefore not come from a namespace-scope object of this file, which might not be
    // initialised yet.
    return QStringLiteral(
        "sms birthdays --phrase-category CATEGORY --operator NAME [--days N] [--dry-run] [--signature S] "
        "[--sender NAME] [--datafile FILE] [--host H] [--port P]   send each contact whose birthday is today (or "
        "within N days, 0 to 31) a random common phrase of the category with its fields filled, once a day per "
        "number however often it runs; prints the greetings with --dry-run (nothing sent), then Recipients, "
        "AlreadyGreeted, SkippedOptOut, and after a send Sent, Unsent, Charge, Balance, and ErrorText when not all "
        "were sent; exit code 0 done, 1 not all sent (run again to send the rest), 3 sent but not recorded, 4 "
        "outcome unknown");
}

int smsBirthdaysCommand(const QStringList& arguments)
{
    Cli::Options options;
    QString message;
    const QStringList valueOptions = {QStringLiteral("days"),     QStringLiteral("phrase-category"),
                                      QStringLiteral("operator"), QStringLiteral("signature"),
                                      QStringLiteral("sender"),   QStringLiteral("datafile"),
                                      QStringLiteral("host"),     QStringLiteral("port")};
    if (!options.parse(arguments, valueOptions, {QStringLiteral("dry-run")}, &message))
        return Cli::usageError(message);
    // The caller passes the argument list on whole, so the word "birthdays" is still in it and has
    // to be the only positional one.
    if (options.positional() != QStringList{QStringLiteral("birthdays")} ||
        !options.has(QStringLiteral("operator")) || !options.has(QStringLiteral("phrase-category")))
        return Cli::usageError(QStringLiteral("usage: ") + smsBirthdaysUsage());
    bool daysOk = true;
    // Without --days the default "0" is parsed, which means today only. Values such as -1, 32 or
    // "two" are refused.
    const int days = options.value(QStringLiteral("days"), QStringLiteral("0")).toInt(&daysOk);
    if (!daysOk || days < 0 || days > MaxDays)
        return Cli::usageError(QStringLiteral("--days takes a number of days from 0 to %1").arg(MaxDays));
    GatewayEndpoint endpoint;
    if (!Cli::gatewayEndpointOf(options, &endpoint, &message))
        return Cli::usageError(message);

    if (!Cli::openDataFile(options))
        return 1;
    DirectGateway gateway(endpoint);
    DirectRequestChannel channel(endpoint);
    // Starts as NotAllSent so that a DataError, which skips the assignment below, leaves exit code
    // 1.
    int code = NotAllSent;
    try {
        code = run(options, days, gateway, channel);
    } catch (const DataError& e) {
        print(QStringLiteral("Succeeded"), QStringLiteral("false"));
        print(QStringLiteral("ErrorText"), Cli::oneLine(e.text()));
    }
    Database::close();
    return code;
}
