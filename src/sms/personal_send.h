#pragma once
#include "sms/gateway_exchange.h"
#include "sms/gateway_fields.h"
#include "sms/personal_text.h"
#include "sms/sms_send.h"

#include <QString>

#include <optional>
#include <vector>

// A message with personal fields: every recipient gets its own text, the
// recipients with the same text share one gateway request, a few requests run
// at a time, and the record tells exactly who got what.

// The fill of the fields for each list row, from the contact it came from
// (none for a row without one, or whose contact is gone), in list order.
std::vector<PersonalValues> personalValuesOf(const std::vector<SendListRow>& list);

// The opt-out list's rule for rows without a typed number (the birthday run):
// returns how many rows it took out.
int leaveOutOptedOut(std::vector<SendListRow>& rows);

// One recipient of a personal send.
struct PersonalRecipient {
    QString number;       // as the request carries it
    QString recordedName; // RECEIVE_USERNAME
    QString gatewayName;  // NAME in the receiver list
    std::optional<qint64> listRow;
    QString messageText; // the signing line, a CR, then the own body
};

// The typed number first (a number typed by hand came from no contact, so it
// gets the "无联系人时" text), then the list rows with their contacts' values.
std::vector<PersonalRecipient> personalRecipients(const ComposerBoxes& boxes, const QString& typedNumber,
                                                  const std::vector<SendListRow>& list,
                                                  const std::vector<PersonalValues>& values,
                                                  const QString& noContactText);

// The longest message text the recipients get, as the counter shows it: the
// typed number (when there is one) and every list row with its values.
int longestPersonalCount(const QString& body, const QString& signature, const QString& sender,
                         bool withTypedNumber, const std::vector<PersonalValues>& values,
                         const QString& noContactText);

// One gateway request: one text and the recipients (indexes) who get it, in
// the order they first appear.
struct TextRequest {
    QString messageText;
    std::vector<int> members;
};
std::vector<TextRequest> requestsByText(const std::vector<PersonalRecipient>& recipients);

// The recipients whose text is over the limit, each with its name, number and
// by how much; empty when all fit.
QString overLimitList(const std::vector<PersonalRecipient>& recipients);

// The gateway's send request as a personal send runs it: on threads of its
// own, several at once, so send() must be safe to call from any thread.
class RequestChannel {
public:
    virtual ~RequestChannel() = default;
    virtual GatewayFields send(const GatewayFields& inputs) = 0;
};

// A fresh connection per request to the gateway at the endpoint.
class DirectRequestChannel final : public RequestChannel {
public:
    explicit DirectRequestChannel(GatewayEndpoint endpoint = GatewayEndpoint::fromSettings())
        : m_endpoint(std::move(endpoint))
    {
    }
    GatewayFields send(const GatewayFields& inputs) override;

private:
    GatewayEndpoint m_endpoint;
};

// What the send tells as it goes, and asks before each request.
class PersonalSendWatcher {
public:
    virtual ~PersonalSendWatcher() = default;
    // The header is on record under this key and nothing has left yet;
    // false ends the send there, with nothing sent and nothing kept.
    virtual bool headerRecorded(qint64 key)
    {
        Q_UNUSED(key);
        return true;
    }
    // Every check passed and the first request is about to leave.
    virtual void starting(int total) = 0;
    // Messages accepted by the gateway so far, of the total.
    virtual void progressed(int sent, int total) = 0;
    // Asked before each request leaves; requests already out still finish.
    virtual bool stopRequested() = 0;
};

inline constexpr int ParallelRequests = 4;

namespace PersonalSendText {
inline const QString Stopped = QStringLiteral("操作员按了“停止”");
inline const QString Sending = QStringLiteral("正在逐条发送个性化短信...");
// "已发送N条，未发送M条" and why it ended there.
QString sentAndUnsent(int sent, int unsent);
} // namespace PersonalSendText

// The composer's send for a text with fields: the same checks in the same
// order, each recipient's own text checked against the limit, the unsendable
// characters and the forbidden words; then the requests. The header goes on
// record first with the template text; each request's recipients are on
// record before it leaves and are taken back when it is refused or never
// leaves. The outcome is Sent when every request was accepted, PartlySent
// when a refusal or the stop ended it early (sentListRows names the rows that
// went), OutcomeUnknown when a request got no clear answer.
SendOutcome sendPersonalMessage(ComposerBoxes& boxes, std::vector<SendListRow> list, const QString& noContactText,
                                const QString& operatorName, const ForbiddenWordList& forbiddenWords,
                                Gateway& gateway, RequestChannel& channel, PersonalSendWatcher* watcher = nullptr,
                                int parallel = ParallelRequests);
