#include "sms/sms_send.h"

#include "contacts/contact_book.h"
#include "platform/clock.h"
#include "platform/gbk.h"
#include "session/session_state.h"
#include "sms/account_record.h"
#include "sms/gateway_account.h"
#include "sms/gateway_protocol.h"
#include "sms/opt_out_list.h"
#include "sms/sms_composer_logic.h"
#include "store/data_error.h"
#include "store/database.h"
#include "store/pending_send_table.h"
#include "store/send_list_table.h"
#include "store/sent_message_record.h"
#include "store/sent_message_table.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

#include <QSet>

namespace {
SendOutcome stopped(SendStop stop, const QString& message, const QString& status = {})
{
    SendOutcome out;
    out.stop = stop;
    out.message = message;
    out.status = status;
    return out;
}

struct BalanceRefresh {
    AccountValues values;
    bool succeeded = false;
    QString reason; // why it failed: the gateway's text, a lost connection...
};

// The balance query's quiet refresh, as the account window fetches: the record
// read afresh, the balance fetched and all of it copied into the session.
BalanceRefresh refreshBalance(Gateway& gateway)
{
    BalanceRefresh refresh;
    refresh.values = loadAccountRecord();
    const FetchResult fetched = fetchBalance(refresh.values, gateway);
    copyAccountIntoSession(refresh.values);
    refresh.succeeded = fetched.succeeded;
    if (!fetched.succeeded)
        refresh.reason = fetched.message;
    return refresh;
}

// A balance of -1 stands for one never read.
std::optional<Money> knownMoney(const std::optional<Money>& value)
{
    if (!value || *value == Money::unknown())
        return std::nullopt;
    return value;
}

} // namespace

// The balance step: the cost of the recipients against the balance box, with
// one refresh from the gateway per opening when the balance falls short or
// the balance or the price is not known. Returns the refusal, if any.
std::optional<SendOutcome> checkSendBalance(ComposerBoxes& boxes, int recipients, Gateway& gateway)
{
    std::optional<Money> price = knownMoney(currentSession().SmsPrice);
    std::optional<Money> balance = knownMoney(Money::parse(boxes.balanceText));
    const bool priceKnownBefore = price.has_value();
    Money cost = price ? *price * recipients : Money();
    bool exceeds = !balance || !price || cost > *balance;
    if (exceeds && boxes.balanceCheckAllowed) {
        const BalanceRefresh refresh = refreshBalance(gateway);
        boxes.balanceText = refresh.values.balanceText;
        boxes.priceText = currentSession().SmsPrice.toText();
        boxes.balanceCheckAllowed = false;
        // A refresh that failed says why; recharging cannot mend a wrong
        // password or a lost connection.
        if (!refresh.succeeded)
            return stopped(SendStop::RefreshFailed,
                           SendText::RefreshFailedStatus + QStringLiteral("\r原因：") + refresh.reason,
                           SendText::RefreshFailedStatus);
        price = knownMoney(currentSession().SmsPrice);
        if (price && !priceKnownBefore)
            cost = *price * recipients;
        if (const std::optional<Money> fetched = knownMoney(Money::parse(refresh.values.balanceText)))
            balance = fetched;
        else if (const std::optional<Money> held = knownMoney(currentSession().SmsBalance))
            balance = held;
        else
            balance.reset();
        exceeds = !balance || !price || cost > *balance;
    }
    if (!price)
        return stopped(SendStop::PriceUnknown, SendText::PriceUnknown, SendText::PriceUnknownStatus);
    if (!balance)
        return stopped(SendStop::BalanceUnknown, ComposerText::BalanceUnknown, ComposerText::BalanceUnknownStatus);
    if (exceeds)
        return stopped(SendStop::NeedRecharge, ComposerText::RechargeQuestion, ComposerText::RechargeStatus);
    return std::nullopt;
}

// Characters GBK cannot hold reach the phone as "?": named before anything leaves.
QString unsendableCharacters(const QString& text)
{
    QString found;
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (Gbk::decode(Gbk::encode(one)) != one && !found.contains(one))
            found += one;
    }
    return found;
}

// Drops the rows that repeat the typed number or an earlier row's number.
std::vector<qint64> dropRepeatedNumbers(std::vector<SendListRow>& list, const QString& typedNumber)
{
    std::vector<qint64> dropped;
    QSet<QString> taken;
    if (!typedNumber.isEmpty())
        taken.insert(mobileNumberKey(typedNumber));
    std::vector<SendListRow> kept;
    kept.reserve(list.size());
    for (SendListRow& row : list) {
        const QString key = mobileNumberKey(row.tel);
        if (taken.contains(key)) {
            dropped.push_back(row.rowId);
            continue;
        }
        taken.insert(key);
        kept.push_back(std::move(row));
    }
    list = std::move(kept);
    return dropped;
}

// Takes the opted-out numbers out of the send: the typed number (cleared) and
// the list's rows. Returns how many were taken out.
int leaveOutOptedOut(QString& typedNumber, std::vector<SendListRow>& list)
{
    const OptOutList optedOut = OptOutList::load();
    if (optedOut.size() == 0)
        return 0;
    int skipped = 0;
    if (!typedNumber.isEmpty() && optedOut.contains(typedNumber)) {
        typedNumber.clear();
        ++skipped;
    }
    skipped += int(std::erase_if(list, [&](const SendListRow& row) { return optedOut.contains(row.tel); }));
    return skipped;
}

namespace {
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
        r.recipients.push_back({typedNumber, trimBlanks(boxes.contactText)});
    } else {
        r.firstNumber = rows.front().tel;
        r.firstName = trimBlanks(rows.front().lxr + u' ' + rows.front().company);
    }
    r.recipients.reserve(r.recipients.size() + rows.size());
    for (const SendListRow& row : rows)
        r.recipients.push_back({row.tel, row.lxr + QStringLiteral("->") + row.company});
    return r;
}
} // namespace

void storeGatewayAnswer(ComposerBoxes& boxes, const GatewayFields& answer)
{
    boxes.balanceText = answer.Balance.toText();
    boxes.priceText = answer.Price.toText();
    currentSession().SmsBalance = answer.Balance;
    currentSession().SmsPrice = answer.Price;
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

namespace {
QString unknownOutcomeMessage(const QString& reason)
{
    return reason + QStringLiteral("\r短信发送结果未知：请求已发往电信服务器，但没有收到确定的回答。\r"
                                   "短信可能已经发出并扣费，本次发送已记入短信记录，标为“结果未知”。\r"
                                   "重发前请先查询余额，以免重复扣费。");
}
} // namespace

QString buildReceiverList(const QString& typedNumber, const QString& contactText,
                          const std::vector<SendListRow>& list)
{
    QString receivers;
    if (!typedNumberOf(typedNumber).isEmpty())
        receivers += receiverElement(typedNumber, contactText);
    for (const SendListRow& row : list)
        receivers += receiverElement(row.tel, row.company);
    return receivers;
}

std::optional<SendOutcome> checkAccountAndRecipients(ComposerBoxes& boxes, const std::vector<SendListRow>& list,
                                                     QString* typedNumberOut)
{
    SessionState& session = currentSession();
    if (session.GatewayAccount.isEmpty() || session.GatewayPassword.isEmpty())
        return stopped(SendStop::NeedAccount, ComposerText::AccountQuestion, ComposerText::AccountStatus);

    if (trimBlanks(boxes.typedNumber) == ComposerText::NumberPlaceholder)
        boxes.typedNumber.clear();
    QString typedNumber = typedNumberOf(boxes.typedNumber);
    *typedNumberOut = typedNumber;
    if (!typedNumber.isEmpty() && !isTypedNumber(typedNumber))
        return stopped(SendStop::BadNumber, ComposerText::BadNumber, ComposerText::BadNumber);

    if (typedNumber.isEmpty() && list.empty())
        return stopped(SendStop::NoRecipients, ComposerText::NoRecipients, ComposerText::NoRecipients);

    if (boxes.body.isEmpty())
        return stopped(SendStop::NoText, ComposerText::NoText);
    return std::nullopt;
}

SendOutcome sendComposedMessage(ComposerBoxes& boxes, std::vector<SendListRow> list, const QString& operatorName,
                                const ForbiddenWordList& forbiddenWords, Gateway& gateway)
{
    SessionState& session = currentSession();
    QString typedNumber;
    if (std::optional<SendOutcome> refusal = checkAccountAndRecipients(boxes, list, &typedNumber))
        return *refusal;
    const QString messageText = MessageText(boxes.signature, boxes.sender, boxes.body);
    if (messageText.size() > MessageLimit)
        return stopped(SendStop::TooLong, tooLongMessage(int(messageText.size())), ComposerText::TooLongStatus);
    if (const QString bad = unsendableCharacters(messageText); !bad.isEmpty())
        return stopped(SendStop::Unsendable,
                       QStringLiteral("短信内容含有无法发送的字符：") + bad +
                           QStringLiteral("\r请删除或替换这些字符后再发送"),
                       SendText::UnsendableStatus);

    const std::vector<qint64> dropped = dropRepeatedNumbers(list, typedNumber);
    // Numbers that asked not to be sent to leave before anything is counted.
    // Their rows stay in the send list, where the cost line names them.
    const int skipped = leaveOutOptedOut(typedNumber, list);
    if (typedNumber.isEmpty() && list.empty()) {
        SendOutcome none = stopped(SendStop::AllOptedOut, SendText::AllOptedOut, SendText::AllOptedOut);
        none.droppedListRows = dropped;
        none.skippedOptOut = skipped;
        return none;
    }
    const int recipients = int(list.size()) + (typedNumber.isEmpty() ? 0 : 1);
    if (std::optional<SendOutcome> refusal = checkSendBalance(boxes, recipients, gateway)) {
        refusal->droppedListRows = dropped;
        refusal->skippedOptOut = skipped;
        return *refusal;
    }
    SendOutcome out;
    out.droppedListRows = dropped;
    out.skippedOptOut = skipped;
    const auto end = [&out](SendStop why, const QString& message, const QString& status) {
        out.stop = why;
        out.message = message;
        out.status = status;
        return out;
    };

    if (!forbiddenWords.problem.isEmpty())
        return end(SendStop::WordListBroken, forbiddenWords.problem, SendText::WordListStatus);
    if (const std::optional<QString> word = firstForbiddenWord(forbiddenWords.words, messageText))
        return end(SendStop::ForbiddenWord, forbiddenWordMessage(*word), forbiddenWordStatus(*word));

    // The contact box may be stale (cleared after the last send, or typed
    // past): the record and the gateway name the number as the book has it now.
    if (!typedNumber.isEmpty())
        boxes.contactText = foundContactText(typedNumber);
    boxes.balanceCheckAllowed = false;

    // On record before the request leaves: whatever happens next, a message
    // the gateway may charge for is never lost.
    const SentMessageRecord record = recordOf(typedNumber, boxes, messageText, operatorName, list);
    qint64 key = 0;
    try {
        key = recordPendingMessage(record);
    } catch (const DataError& e) {
        return end(SendStop::NotRecordable, SendText::NotRecordableStatus + QStringLiteral("\r原因：") + e.text(),
                   SendText::NotRecordableStatus);
    }
    out.recordKey = key;
    out.recipients = recipients;

    GatewayFields inputs;
    inputs.AccountNumber = session.GatewayAccount;
    inputs.AccountPassword = session.GatewayPassword;
    inputs.MessageText = outgoingText(messageText, boxes.optOutTag.value_or(optOutTagByDefault(recipients)));
    inputs.ReceiverList =
        buildReceiverList(typedNumber.isEmpty() ? QString() : boxes.typedNumber, boxes.contactText, list);
    const GatewayFields answer = gateway.run(Gateway::SendMessages, inputs, ComposerText::Sending);
    if (!answer.Succeeded) {
        if (answer.OutcomeUnknown)
            return end(SendStop::OutcomeUnknown, unknownOutcomeMessage(answer.ErrorText), SendText::UnknownStatus);
        out.recordKey.reset();
        out.recipients = 0;
        // The gateway said no: nothing was charged, and nothing stays on
        // record. Should the data file refuse even that, the record stays
        // marked as unknown, which errs on the safe side.
        try {
            discardPendingMessage(key);
        } catch (const DataError&) {
        }
        return end(SendStop::GatewayFailed, answer.ErrorText + u'\r' + ComposerText::SendFailed, QString());
    }

    out.charge = -answer.Value;
    out.balance = answer.Balance;
    out.price = answer.Price;
    storeGatewayAnswer(boxes, answer);

    std::vector<qint64> stamped;
    try {
        completePendingMessage(key, record, &stamped);
    } catch (const DataError& e) {
        return end(SendStop::NotRecorded, notRecordedMessage(out.charge, e.text()),
                   ComposerText::NotRecordedStatus);
    }
    // The book follows in one step, however many were stamped.
    if (ContactBook* book = ContactBook::current())
        book->contactsStamped(stamped, record.time.date());

    out.stop = SendStop::Sent;
    out.status = ComposerText::Sent;
    if (skipped > 0)
        out.status += QStringLiteral("（") + skippedOptOutText(skipped) + QStringLiteral("）");
    out.offerNewContact = !typedNumber.isEmpty() && isBlank(boxes.contactText);
    out.offerGroup = int(list.size()) > GroupOfferAbove;
    out.clearQuestion = clearRecipientsQuestion(-session.LastSendValue, session.SmsPrice, session.SmsBalance);
    if (skipped > 0)
        out.clearQuestion += u'\r' + skippedOptOutText(skipped);
    return out;
}

int unknownOutcomeCount(const QString& operatorName)
{
    int count = 0;
    for (const qint64 key : PendingSendTable::markedKeys())
        if (const std::optional<SentMessage> header = SentMessageTable::find(key))
            if (header->operatorName == operatorName)
                ++count;
    return count;
}

QString unknownOutcomeNotice(int count)
{
    return QStringLiteral("有%1条短信发送结果未知（请求已发出，但没有收到电信服务器的确认），"
                          "在短信记录里标为“结果未知”。\r这些短信可能已经发出并扣费，重发前请先查询余额。")
        .arg(count);
}

void clearRecipients()
{
    SendListTable::clear();
}
