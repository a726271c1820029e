#pragma once
#include "sms/gateway.h"
#include "sms/gateway_fields.h"
#include "sms/sms_composer_logic.h"
#include "store/money.h"
#include "store/send_list_table.h"

#include <QString>
#include <QStringList>

#include <optional>

// One press of the composer's send: the checks in their order, the gateway
// request, the record and what follows. The window and the command line run
// the same steps; each gives the gateway its own way.

// What the window's boxes hold. The send reads them and writes back what it
// changes (the number box, the balance and price boxes, the contact box).
struct ComposerBoxes {
    QString typedNumber; // Edit2 as it stands
    QString contactText; // Edit3
    QString body;        // Memo1 as messageBody reads it
    QString signature;   // Edit1
    QString sender;      // Edit6
    QString balanceText; // Edit4
    QString priceText;   // Edit5
    bool balanceCheckAllowed = true;
    // "回T退订" after the text; unset: as a send to that many recipients has it.
    std::optional<bool> optOutTag;
};

// What the send says beyond the composer's own texts.
namespace SendText {
inline const QString UnknownStatus =
    QStringLiteral("短信发送结果未知，可能已发出并扣费，请先查询余额再决定是否重发");
inline const QString NotRecordableStatus = QStringLiteral("短信记录无法写入数据文件，短信未发送");
inline const QString PriceUnknown = QStringLiteral(
    "短信资费标准未知，无法计算本次发送的费用，不能发送当前短信\r请检查网络连接后重新打开本窗口再发送");
inline const QString PriceUnknownStatus = QStringLiteral("短信资费标准未知，不能发送当前短信");
inline const QString RefreshFailedStatus = QStringLiteral("无法刷新短信账户余额，不能发送当前短信");
inline const QString UnsendableStatus = QStringLiteral("短信内容含有无法发送的字符，请修改");
inline const QString WordListStatus = QStringLiteral("禁止发送关键字文件无法读取，不能发送短信");
inline const QString AllOptedOut = QStringLiteral("要发送的号码都在退订名单中，没有可发送的号码");
} // namespace SendText

enum class SendStop {
    Sent,           // sent and recorded
    NotRecorded,    // sent and charged, but the record could not be completed
    OutcomeUnknown, // the request left and no answer said what became of it: kept as pending
    NotRecordable,  // the record could not be written before the request: nothing was sent
    NeedAccount,    // no account: the window offers the account window
    BadNumber,      // the typed number is no mobile number
    NoRecipients,   //
    AllOptedOut,    // every recipient is on the opt-out list
    NoText,         //
    TooLong,        //
    Unsendable,     // characters the gateway cannot carry
    NeedRecharge,   // the balance does not cover the cost: the window offers the payment page
    BalanceUnknown, // no balance could be read, not even from the gateway
    PriceUnknown,   // no price per message could be read, not even from the gateway
    RefreshFailed,  // the refresh of balance and price failed; recharging would not help
    WordListBroken, // the forbidden-word list cannot be read
    ForbiddenWord,  //
    GatewayFailed,  // the gateway refused, or could not be reached: nothing was charged
    PartlySent,     // a personal send that ended before every request was accepted
};

struct SendOutcome {
    SendStop stop = SendStop::NoRecipients;
    QString message; // for the operator; with NeedAccount and NeedRecharge the question to ask
    QString status;  // the status line; empty leaves it as it was
    // The gateway took the request and charged for it.
    bool gatewayAccepted() const { return stop == SendStop::Sent || stop == SendStop::NotRecorded; }

    // Rows the send dropped from the list it was given: a row with the typed
    // number, and later rows with a number already taken. Gone from the list
    // whatever the outcome, as the composer shows it.
    std::vector<qint64> droppedListRows;
    // Recipients left out because they are on the opt-out list.
    int skippedOptOut = 0;

    // Once the request left.
    int recipients = 0;
    Money charge; // what the gateway took, as a positive amount
    Money balance = Money::unknown();
    Money price = Money::unknown();
    std::optional<qint64> recordKey; // also kept for OutcomeUnknown and NotRecorded
    // Follow-ups, in this order, once recorded: the typed number is not in the
    // book; the list is long enough to keep as an SMS group; the last question.
    bool offerNewContact = false;
    bool offerGroup = false;
    QString clearQuestion;

    // A personal send, sent in several requests: how many messages went and
    // how many did not, and the list rows that went (the rest stay listed).
    int sentCount = 0;
    int unsentCount = 0;
    std::vector<qint64> sentListRows;
};

// The steps of one press on the boxes and the recipients given (the
// composer's send list, or a list of the caller's own: no two senders share
// one). What goes on record is exactly the list the request carried. The
// forbidden words are read by the caller at the start of the press. A balance
// refresh asks the same gateway, on the account record read afresh as the
// account window reads it, and copies it into the session.
SendOutcome sendComposedMessage(ComposerBoxes& boxes, std::vector<SendListRow> list, const QString& operatorName,
                                const ForbiddenWordList& forbiddenWords, Gateway& gateway);

// Sendings of the operator whose outcome is unknown (their request left and
// no answer came): the composer names them once as it opens.
int unknownOutcomeCount(const QString& operatorName);
QString unknownOutcomeNotice(int count);

// More list rows than this offer to keep the list as an SMS group.
inline constexpr int GroupOfferAbove = 10;

// The receiver list of the request: the typed number first (as entered, named
// by the contact box), then each list row named by its company.
QString buildReceiverList(const QString& typedNumber, const QString& contactText,
                          const std::vector<SendListRow>& list);

// The steps the personal send shares with this one.
// The account, the typed number, the recipients and an empty text, in that
// order; the typed number as the send takes it goes to typedNumber.
std::optional<SendOutcome> checkAccountAndRecipients(ComposerBoxes& boxes, const std::vector<SendListRow>& list,
                                                     QString* typedNumber);
// The cost of that many messages against the balance, refreshed once per
// opening when it falls short; the refusal, if any.
std::optional<SendOutcome> checkSendBalance(ComposerBoxes& boxes, int recipients, Gateway& gateway);
// The characters of the text that GBK cannot carry, each once.
QString unsendableCharacters(const QString& text);
// Drops the rows that repeat the typed number or an earlier row's number;
// returns their ids.
std::vector<qint64> dropRepeatedNumbers(std::vector<SendListRow>& list, const QString& typedNumber);
// Takes the opted-out numbers out of a send, before anything is counted: the
// typed number (cleared) and the list's rows. Returns how many were taken out.
int leaveOutOptedOut(QString& typedNumber, std::vector<SendListRow>& list);
// The gateway's balance and price into the boxes, the session and the data file.
void storeGatewayAnswer(ComposerBoxes& boxes, const GatewayFields& answer);

// After the send, when the operator answers Yes to the last question.
void clearRecipients();
