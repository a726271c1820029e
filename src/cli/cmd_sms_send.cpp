#include "cli/cmd_sms_send.h"

#include "cli/command_options.h"
#include "session/session_state.h"
#include "sms/gateway_account.h"
#include "sms/sms_composer_logic.h"
#include "sms/sms_send.h"
#include "store/database.h"
#include "store/send_list_table.h"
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

// The recipients as send-list rows, each number once. A number that is no
// mobile number is refused before anything is sent.
bool fillSendList(const Cli::Options& options, QString* problem)
{
    std::vector<SendListRow> rows;
    QStringList taken;
    for (const QString& given : options.values(QStringLiteral("to"))) {
        const QString number = TrimBlanks(given);
        if (!IsMobileNumber(number)) {
            *problem = QStringLiteral("不是手机号码: ") + given;
            return false;
        }
        if (taken.contains(number))
            continue;
        taken << number;
        rows.push_back(ListRowForNumber(number));
    }
    SendListTable::replaceAll(rows);
    return true;
}

// Each named group's members join as the composer's group button adds them.
bool addGroups(const Cli::Options& options, const QString& operatorName, QString* problem)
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
            members.push_back({m.name, m.company, m.Mobiletel, m.tel, m.lxr_id});
        AddGroupRecipients(members);
    }
    return true;
}

int send(const Cli::Options& options, ComposerGateway& gateway)
{
    CopyAccountIntoSession(LoadAccountRecord());
    const Signing signing = LoadSigning();
    ComposerBoxes boxes;
    boxes.body = MessageBody(options.value(QStringLiteral("text")).split(u'\n'));
    boxes.signature =
        options.has(QStringLiteral("signature")) ? options.value(QStringLiteral("signature")) : signing.signature;
    boxes.sender =
        options.has(QStringLiteral("sender")) ? options.value(QStringLiteral("sender")) : signing.sender;
    boxes.balanceText = Session().SmsBalance.toText();
    boxes.priceText = Session().SmsPrice.toText();

    QString problem;
    if (!fillSendList(options, &problem) ||
        !addGroups(options, options.value(QStringLiteral("operator")), &problem)) {
        SendListTable::clear();
        print(QStringLiteral("Succeeded"), QStringLiteral("false"));
        print(QStringLiteral("ErrorText"), problem);
        return 1;
    }
    const SendOutcome out = SendComposedMessage(boxes, options.value(QStringLiteral("operator")),
                                                ReadForbiddenWords(ForbiddenWordsFile()), gateway);
    // The list was this command's own; the composer empties it when it opens.
    SendListTable::clear();
    print(QStringLiteral("Succeeded"), out.gatewayAccepted() ? QStringLiteral("true") : QStringLiteral("false"));
    print(QStringLiteral("Recipients"), QString::number(out.recipients));
    print(QStringLiteral("Charge"), out.charge.toText());
    print(QStringLiteral("Balance"), Session().SmsBalance.toText());
    if (out.stop == SendStop::Sent)
        return 0;
    // The window's questions (set up an account? recharge?) have no one to ask here: their status says it.
    const bool question = out.stop == SendStop::NeedAccount || out.stop == SendStop::NeedRecharge;
    print(QStringLiteral("ErrorText"), Cli::oneLine(question || out.message.isEmpty() ? out.status : out.message));
    return 1;
}
} // namespace

const QString SmsSendUsage = QStringLiteral(
    "sms send --text TEXT [--to NUMBER]... [--group NAME]... [--signature S] [--sender NAME] --operator NAME "
    "[--datafile FILE] [--host H] [--port P]   send one SMS to the numbers with the recorded account, checked "
    "and recorded as the SMS composer does; prints Succeeded, Recipients, Charge, Balance (ErrorText on refusal)");

int SmsSendCommand(const QStringList& arguments)
{
    Cli::Options options;
    QString message;
    const QStringList valueOptions = {
        QStringLiteral("group"),     QStringLiteral("text"),   QStringLiteral("to"),
        QStringLiteral("signature"), QStringLiteral("sender"), QStringLiteral("operator"),
        QStringLiteral("datafile"),  QStringLiteral("host"),   QStringLiteral("port")};
    if (!options.parse(arguments, valueOptions, {}, &message))
        return Cli::usageError(message);
    if (options.positional() != QStringList{QStringLiteral("send")} || !options.has(QStringLiteral("operator")) ||
        !options.has(QStringLiteral("text")))
        return Cli::usageError(QStringLiteral("usage: ") + SmsSendUsage);
    GatewayEndpoint endpoint;
    if (!Cli::gatewayEndpointOf(options, &endpoint, &message))
        return Cli::usageError(message);

    if (!Cli::openDataFile(options))
        return 1;
    DirectComposerGateway gateway(endpoint);
    const int code = send(options, gateway);
    Database::close();
    return code;
}
