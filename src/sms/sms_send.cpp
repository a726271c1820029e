#include "sms/sms_send.h"

#include "contacts/contact_book.h"
#include "platform/clock.h"
#include "session/session_state.h"
#include "sms/account_record.h"
#include "sms/gateway_client.h"
#include "sms/gateway_protocol.h"
#include "sms/sms_composer_logic.h"
#include "store/data_error.h"
#include "store/database.h"
#include "store/send_list_table.h"
#include "store/sent_message_record.h"
#include "store/text_utils.h"

namespace {
SendOutcome stopped(SendStop stop, const QString& message, const QString& status = {})
{
    SendOutcome out;
    out.stop = stop;
    out.message = message;
    out.status = status;
    return out;
}

// The balance step. Returns the refusal, if any.
std::optional<SendOutcome> checkBalance(ComposerBoxes& boxes, Money cost, ComposerGateway& gateway)
{
    std::optional<Money> balance = Money::parse(boxes.balanceText);
    bool exceeds = !balance || cost > *balance;
    if (exceeds && boxes.balanceCheckAllowed) {
        const AccountValues fetched = gateway.refreshBalance();
        boxes.balanceText = fetched.balanceText;
        boxes.priceText = Session().SmsPrice.toText();
        boxes.balanceCheckAllowed = false;
        if (balance) {
            exceeds = cost > Session().SmsBalance;
        } else {
            balance = Money::parse(fetched.balanceText);
            exceeds = balance && cost > *balance;
        }
    }
    if (!balance)
        return stopped(SendStop::BalanceUnknown, ComposerText::BalanceUnknown, ComposerText::BalanceUnknownStatus);
    if (exceeds)
        return stopped(SendStop::NeedRecharge, ComposerText::RechargeQuestion, ComposerText::RechargeStatus);
    return std::nullopt;
}

SentMessageRecord recordOf(const QString& typedNumber, const ComposerBoxes& boxes, const QString& messageText,
                           const QString& operatorName, const std::vector<SendListRow>& rows)
{
    SentMessageRecord r;
    r.time = Clock::current().now();
    r.operatorName = operatorName;
    r.text = messageText;
    r.stampContacts = true;
    if (!typedNumber.isEmpty()) {
        r.firstNumber = boxes.typedNumber;
        r.firstName = boxes.contactText;
        r.recipients.push_back({typedNumber, TrimBlanks(boxes.contactText)});
    } else {
        r.firstNumber = rows.front().tel;
        r.firstName = TrimBlanks(rows.front().lxr + u' ' + rows.front().company);
    }
    r.recipients.reserve(r.recipients.size() + rows.size());
    for (const SendListRow& row : rows)
        r.recipients.push_back({row.tel, row.lxr + QStringLiteral("->") + row.company});
    return r;
}

void storeAnswer(ComposerBoxes& boxes, const GatewayFields& answer)
{
    boxes.balanceText = answer.Balance.toText();
    boxes.priceText = answer.Price.toText();
    Session().SmsBalance = answer.Balance;
    Session().SmsPrice = answer.Price;
    // The session and the boxes hold the new figures; the data file's copy is
    // only what the next opening starts from, and the next fetch renews it.
    try {
        Transaction transaction;
        if (answer.Balance != Money::unknown())
            AccountRecord::setBalanceText(answer.Balance.toText());
        if (answer.Price != Money::unknown())
            AccountRecord::setPriceText(answer.Price.toText());
        transaction.commit();
    } catch (const DataError&) {
    }
}
} // namespace

AccountValues DirectComposerGateway::refreshBalance()
{
    AccountValues values = LoadAccountRecord();
    FetchBalance(values, [this](AccountOperation operation, const GatewayFields& inputs, const QString&) {
        return RunAccountOperation(operation, inputs, m_endpoint);
    });
    CopyAccountIntoSession(values);
    return values;
}

GatewayFields DirectComposerGateway::sendMessages(const GatewayFields& inputs)
{
    GatewayClient client(m_endpoint);
    client.fields = inputs;
    client.SendMessages();
    return client.fields;
}

QString BuildReceiverList(const QString& typedNumber, const QString& contactText)
{
    QString list;
    if (!TypedNumberOf(typedNumber).isEmpty())
        list += ReceiverElement(typedNumber, contactText);
    for (const SendListRow& row : SendListTable::all())
        list += ReceiverElement(row.tel, row.company);
    return list;
}

SendOutcome SendComposedMessage(ComposerBoxes& boxes, const QString& operatorName,
                                const QStringList& forbiddenWords, ComposerGateway& gateway)
{
    SessionState& session = Session();
    if (session.GatewayAccount.isEmpty() || session.GatewayPassword.isEmpty())
        return stopped(SendStop::NeedAccount, ComposerText::AccountQuestion, ComposerText::AccountStatus);

    if (TrimBlanks(boxes.typedNumber) == ComposerText::NumberPlaceholder)
        boxes.typedNumber.clear();
    const QString typedNumber = TypedNumberOf(boxes.typedNumber);
    if (!typedNumber.isEmpty() && !IsTypedNumber(typedNumber))
        return stopped(SendStop::BadNumber, ComposerText::BadNumber, ComposerText::BadNumber);

    if (typedNumber.isEmpty() && SendListTable::count() == 0)
        return stopped(SendStop::NoRecipients, ComposerText::NoRecipients, ComposerText::NoRecipients);

    if (boxes.body.isEmpty())
        return stopped(SendStop::NoText, ComposerText::NoText);
    const QString messageText = MessageText(boxes.signature, boxes.sender, boxes.body);
    if (messageText.size() > MessageLimit)
        return stopped(SendStop::TooLong, TooLongMessage(int(messageText.size())), ComposerText::TooLongStatus);

    if (!typedNumber.isEmpty())
        if (const std::optional<SendListRow> twin = SendListTable::findByTel(typedNumber))
            SendListTable::remove(twin->rowId);
    const int recipients = int(SendListTable::count()) + (typedNumber.isEmpty() ? 0 : 1);
    if (std::optional<SendOutcome> refusal = checkBalance(boxes, session.SmsPrice * recipients, gateway))
        return *refusal;

    if (const std::optional<QString> word = FirstForbiddenWord(forbiddenWords, messageText))
        return stopped(SendStop::ForbiddenWord, ForbiddenWordMessage(*word), ForbiddenWordStatus(*word));

    boxes.balanceCheckAllowed = false;
    GatewayFields inputs;
    inputs.AccountNumber = session.GatewayAccount;
    inputs.AccountPassword = session.GatewayPassword;
    inputs.MessageText = OutgoingText(messageText);
    inputs.ReceiverList = BuildReceiverList(boxes.typedNumber, boxes.contactText);
    const GatewayFields answer = gateway.sendMessages(inputs);
    if (!answer.Succeeded)
        return stopped(SendStop::GatewayFailed, answer.ErrorText + u'\r' + ComposerText::SendFailed);

    SendOutcome out;
    out.recipients = recipients;
    out.charge = -answer.Value;
    out.balance = answer.Balance;
    out.price = answer.Price;
    storeAnswer(boxes, answer);

    const std::vector<SendListRow> rows = SendListTable::all();
    std::vector<qint64> stamped;
    try {
        out.recordKey = RecordSentMessage(recordOf(typedNumber, boxes, messageText, operatorName, rows), &stamped);
    } catch (const DataError& e) {
        out.stop = SendStop::NotRecorded;
        out.message = NotRecordedMessage(out.charge, e.text());
        out.status = ComposerText::NotRecordedStatus;
        return out;
    }
    if (ContactBook* book = ContactBook::current())
        for (qint64 id : stamped)
            book->contactSaved(id);

    out.stop = SendStop::Sent;
    out.status = ComposerText::Sent;
    out.offerNewContact = !typedNumber.isEmpty() && IsBlank(boxes.contactText);
    out.offerGroup = int(rows.size()) > GroupOfferAbove;
    out.clearQuestion = ClearRecipientsQuestion(-session.LastSendValue, session.SmsPrice, session.SmsBalance);
    return out;
}

void ClearRecipients()
{
    SendListTable::clear();
}
