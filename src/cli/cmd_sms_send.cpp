#include "cli/cmd_sms_send.h"

#include "cli/command_options.h"
#include "session/session_state.h"
#include "sms/gateway_account.h"
#include "sms/personal_send.h"
#include "sms/sms_composer_logic.h"
#include "sms/sms_send.h"
#include "store/data_error.h"
#include "store/database.h"
#include "store/sms_group_member_table.h"
#include "store/sms_group_table.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

#include <algorithm>

// One SMS sent from a shell (scheduled greetings and reminders run from cron):
// the composer's checks in the composer's order on the composer's logic, the
// recorded account, the record written as the composer writes it.
namespace {
void print(const QString& field, const QString& value)
{
    Cli::out(field + QStringLiteral(": ") + value);
}

// Exit codes a cron job can tell apart (README): sent and recorded; refused
// or failed before anything left; sent and charged but not recorded; the
// request left and its outcome is unknown. Only the first means "done", and
// only the second means "send again".
enum ExitCode { SentAndRecorded = 0, NotSent = 1, SentNotRecorded = 3, OutcomeUnknown = 4 };

// The recipients as this command's own list, each number once: the
// composer's send list in the data file is the operator's, never ours. A
// number that is no mobile number is refused before anything is sent.
bool addNumbers(const Cli::Options& options, std::vector<SendListRow>& list, QString* problem)
{
    for (const QString& given : options.values(QStringLiteral("to"))) {
        const QString number = trimBlanks(given);
        if (!IsMobileNumber(number)) {
            *problem = QStringLiteral("不是手机号码: ") + given;
            return false;
        }
        list.push_back(listRowForNumber(number));
    }
    return true;
}

// Each named group's members join as the composer's group button adds them:
// the mobile number, else a desk phone that passes the check.
bool addGroups(const Cli::Options& options, const QString& operatorName, std::vector<SendListRow>& list,
               QString* problem)
{
    const std::vector<SmsGroup> visible = SmsGroupTable::visibleTo(operatorName);
    for (const QString& name : options.values(QStringLiteral("group"))) {
        const auto group =
            std::find_if(visible.begin(), visible.end(), [&](const SmsGroup& g) { return g.groupname == name; });
        if (group == visible.end()) {
            *problem = QStringLiteral("没有这个短信群组: ") + name;
            return false;
        }
        std::vector<GroupMemberNumbers> members;
        for (const SmsGroupMember& m : SmsGroupMemberTable::membersOf(group->groupId))
            members.push_back(numbersOf(m));
        for (SendListRow& row : smsRecipientsOfMembers(members))
            list.push_back(std::move(row));
    }
    return true;
}

int exitCodeOf(SendStop stop)
{
    switch (stop) {
    case SendStop::Sent:
        return SentAndRecorded;
    case SendStop::NotRecorded:
        return SentNotRecorded;
    case SendStop::OutcomeUnknown:
        return OutcomeUnknown;
    default:
        return NotSent;
    }
}

int sendChecked(const Cli::Options& options, Gateway& gateway, const GatewayEndpoint& endpoint)
{
    copyAccountIntoSession(loadAccountRecord());
    const Signing signing = loadSigning();
    ComposerBoxes boxes;
    boxes.body = messageBody(options.value(QStringLiteral("text")).split(u'\n'));
    boxes.signature =
        options.has(QStringLiteral("signature")) ? options.value(QStringLiteral("signature")) : signing.signature;
    boxes.sender =
        options.has(QStringLiteral("sender")) ? options.value(QStringLiteral("sender")) : signing.sender;
    boxes.balanceText = currentSession().SmsBalance.toText();
    boxes.priceText = currentSession().SmsPrice.toText();
    if (options.has(QStringLiteral("optout-tag")))
        boxes.optOutTag = true;
    if (options.has(QStringLiteral("no-optout-tag")))
        boxes.optOutTag = false;

    QString problem;
    std::vector<SendListRow> list;
    if (!addNumbers(options, list, &problem) ||
        !addGroups(options, options.value(QStringLiteral("operator")), list, &problem)) {
        print(QStringLiteral("Succeeded"), QStringLiteral("false"));
        print(QStringLiteral("ErrorText"), problem);
        return NotSent;
    }
    const bool personal = hasPersonalFields(boxes.body);
    // A text with fields goes out per recipient, as the window sends it.
    DirectRequestChannel channel(endpoint);
    const SendOutcome out =
        personal ? sendPersonalMessage(boxes, std::move(list), options.value(QStringLiteral("no-contact-text")),
                                       options.value(QStringLiteral("operator")),
                                       loadForbiddenWords(forbiddenWordsFile()), gateway, channel)
                 : sendComposedMessage(boxes, std::move(list), options.value(QStringLiteral("operator")),
                                       loadForbiddenWords(forbiddenWordsFile()), gateway);
    // The outcome first, plainly: a cron job must never take a charged send
    // for a failure and send it again.
    const bool unknown = out.stop == SendStop::OutcomeUnknown;
    const bool partly = out.stop == SendStop::PartlySent && out.sentCount > 0;
    print(QStringLiteral("Succeeded"), unknown                 ? QStringLiteral("unknown")
                                       : partly                ? QStringLiteral("partly")
                                       : out.gatewayAccepted() ? QStringLiteral("true")
                                                               : QStringLiteral("false"));
    if (out.recordKey)
        print(QStringLiteral("Recorded"), out.stop == SendStop::Sent || partly ? QStringLiteral("true")
                                          : out.stop == SendStop::NotRecorded ? QStringLiteral("false")
                                                                              : QStringLiteral("pending"));
    print(QStringLiteral("Recipients"), QString::number(out.recipients));
    if (personal)
        print(QStringLiteral("Unsent"), QString::number(out.unsentCount));
    print(QStringLiteral("SkippedOptOut"), QString::number(out.skippedOptOut));
    print(QStringLiteral("Charge"), unknown ? QStringLiteral("unknown") : out.charge.toText());
    print(QStringLiteral("Balance"), currentSession().SmsBalance.toText());
    if (out.stop == SendStop::Sent)
        return SentAndRecorded;
    // The window's questions (set up an account? recharge?) have no one to ask here: their status says it.
    const bool question = out.stop == SendStop::NeedAccount || out.stop == SendStop::NeedRecharge;
    print(QStringLiteral("ErrorText"), Cli::oneLine(question || out.message.isEmpty() ? out.status : out.message));
    return exitCodeOf(out.stop);
}
// A data file that cannot be read or written before anything left is a
// refusal like any other: said in the same fields, with its exit code.
int send(const Cli::Options& options, Gateway& gateway, const GatewayEndpoint& endpoint)
{
    try {
        return sendChecked(options, gateway, endpoint);
    } catch (const DataError& e) {
        print(QStringLiteral("Succeeded"), QStringLiteral("false"));
        print(QStringLiteral("ErrorText"), Cli::oneLine(e.text()));
        return NotSent;
    }
}
} // namespace

QString smsSendUsage()
{
    return QStringLiteral(
        "sms send --text TEXT [--to NUMBER]... [--group NAME]... [--signature S] [--sender NAME] [--no-contact-text T] --operator NAME "
        "[--optout-tag | --no-optout-tag] [--datafile FILE] [--host H] [--port P]   send one SMS to the numbers "
        "with the recorded account, checked and recorded as the SMS composer does (a text with the fields {姓名} {姓} "
        "{公司} {职务} filled per recipient, one request per distinct text), leaving out the numbers on the "
        "opt-out list; \"回T退订\" goes after the text when it fits, by default for more than 10 recipients; "
        "prints Succeeded (true, partly, false or unknown), Recorded (true, false or pending, once the request left), "
        "Recipients, SkippedOptOut, Charge, Balance, and ErrorText when not sent and recorded; "
        "exit "
        "code 0 sent and recorded, 1 refused or failed before sending, 3 sent but not recorded, 4 outcome unknown "
        "(check the balance before sending again)");
}

int smsSendCommand(const QStringList& arguments)
{
    Cli::Options options;
    QString message;
    const QStringList valueOptions = {
        QStringLiteral("group"),     QStringLiteral("text"),   QStringLiteral("to"),
        QStringLiteral("signature"), QStringLiteral("sender"), QStringLiteral("operator"),
        QStringLiteral("datafile"),  QStringLiteral("host"),   QStringLiteral("port"),
        QStringLiteral("no-contact-text")};
    if (!options.parse(arguments, valueOptions, {QStringLiteral("optout-tag"), QStringLiteral("no-optout-tag")},
                       &message))
        return Cli::usageError(message);
    if (options.positional() != QStringList{QStringLiteral("send")} || !options.has(QStringLiteral("operator")) ||
        !options.has(QStringLiteral("text")))
        return Cli::usageError(QStringLiteral("usage: ") + smsSendUsage());
    GatewayEndpoint endpoint;
    if (!Cli::gatewayEndpointOf(options, &endpoint, &message))
        return Cli::usageError(message);

    if (!Cli::openDataFile(options))
        return 1;
    DirectGateway gateway(endpoint);
    const int code = send(options, gateway, endpoint);
    Database::close();
    return code;
}
