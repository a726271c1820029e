#pragma once
#include "sms/gateway_account.h"
#include "sms/gateway_fields.h"
#include "store/money.h"

#include <QString>
#include <QStringList>

#include <optional>

// One press of the composer's send: the checks in their order, the gateway
// request, the record and what follows. The window and the command line run
// the same steps; each gives the gateway its own way.

// The gateway as the send uses it.
class ComposerGateway {
public:
    virtual ~ComposerGateway() = default;
    // The balance query's quiet refresh: the account window's values after
    // its fetch, already copied into the session.
    virtual AccountValues refreshBalance() = 0;
    // SendMessages with these inputs; the outputs come back.
    virtual GatewayFields sendMessages(const GatewayFields& inputs) = 0;
};

// The gateway reached directly, without a window: the command line, and the
// tests of the send against the local gateway. The refresh reads the account
// record as the account window's creation does, fetches and copies into the
// session.
class DirectComposerGateway final : public ComposerGateway {
public:
    explicit DirectComposerGateway(GatewayEndpoint endpoint = GatewayEndpoint::fromSettings())
        : m_endpoint(std::move(endpoint))
    {
    }
    AccountValues refreshBalance() override;
    GatewayFields sendMessages(const GatewayFields& inputs) override;

private:
    GatewayEndpoint m_endpoint;
};

// What the window's boxes hold. The send reads them and writes back what it
// changes (the number box, the balance and price boxes, the contact box).
struct ComposerBoxes {
    QString typedNumber; // Edit2 as it stands
    QString contactText; // Edit3
    QString body;        // Memo1 as MessageBody reads it
    QString signature;   // Edit1
    QString sender;      // Edit6
    QString balanceText; // Edit4
    QString priceText;   // Edit5
    bool balanceCheckAllowed = true;
};

enum class SendStop {
    Sent,           // sent and recorded
    NotRecorded,    // sent and charged, but the record could not be written
    NeedAccount,    // no account: the window offers the account window
    BadNumber,      // the typed number is no mobile number
    NoRecipients,   //
    NoText,         //
    TooLong,        //
    NeedRecharge,   // the balance does not cover the cost: the window offers the payment page
    BalanceUnknown, // no balance could be read, not even from the gateway
    ForbiddenWord,  //
    GatewayFailed,  // the gateway refused, or could not be reached
};

struct SendOutcome {
    SendStop stop = SendStop::NoRecipients;
    QString message; // for the operator; with NeedAccount and NeedRecharge the question to ask
    QString status;  // the status line; empty leaves it as it was
    bool gatewayAccepted() const { return stop == SendStop::Sent || stop == SendStop::NotRecorded; }

    // After the gateway accepted.
    int recipients = 0;
    Money charge; // what the gateway took, as a positive amount
    Money balance = Money::unknown();
    Money price = Money::unknown();
    std::optional<qint64> recordKey;
    // Follow-ups, in this order, once recorded: the typed number is not in the
    // book; the list is long enough to keep as an SMS group; the last question.
    bool offerNewContact = false;
    bool offerGroup = false;
    QString clearQuestion;
};

// The steps of one press, on the boxes and the send list (sms_send). The
// forbidden words are read by the caller at the start of the press.
SendOutcome SendComposedMessage(ComposerBoxes& boxes, const QString& operatorName,
                                const QStringList& forbiddenWords, ComposerGateway& gateway);

// More list rows than this offer to keep the list as an SMS group.
inline constexpr int GroupOfferAbove = 10;

// The receiver list of the request: the typed number first (as entered, named
// by the contact box), then each list row named by its company.
QString BuildReceiverList(const QString& typedNumber, const QString& contactText);

// After the send, when the operator answers Yes to the last question.
void ClearRecipients();
