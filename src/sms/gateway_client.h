#pragma once
#include "sms/gateway_exchange.h"
#include "sms/gateway_fields.h"

// One client per operation: fill the inputs in fields, call the operation,
// read the outputs from fields. Every failure, on the wire or from the
// gateway, ends in fields.Succeeded false with fields.ErrorText saying why;
// nothing is thrown for it.
class GatewayClient {
public:
    explicit GatewayClient(GatewayEndpoint endpoint = GatewayEndpoint::fromSettings(), ExchangeLimits limits = {});

    void setProgress(ExchangeProgress progress) { m_progress = std::move(progress); }
    // The operator's way to stop waiting; none by default.
    void setCancel(ExchangeCancel* cancel) { m_cancel = cancel; }
    const GatewayEndpoint& endpoint() const { return m_endpoint; }

    void Register();
    // On success the charge also goes into the session's LastSendValue.
    void SendMessages();
    // The same request without touching the session: safe on a thread of its
    // own, as a personal send runs several at once.
    void sendRequestOnly();
    // Reads every contact of the open data file.
    void UploadBook();
    void GetAccountInfo();
    void ChangeAccountInfo();
    // On success the records replace the selection list sms_chose.
    void DownloadBook();
    // DownloadBook with the records left in fields.AnswerText, stored by the
    // caller (StoreDownloadedBook) once it has recorded what the gateway charged.
    void fetchBook();
    void GetProgramVersion();

    // How the last exchange ended on the wire.
    ExchangeResult::Outcome lastOutcome() const { return m_outcome; }

    GatewayFields fields;

private:
    // True when a complete answer to this operation is in fields.AnswerText;
    // otherwise fields say what went wrong.
    bool exchange(const QByteArray& request, const QString& operation);

    GatewayEndpoint m_endpoint;
    ExchangeLimits m_limits;
    ExchangeProgress m_progress;
    ExchangeCancel* m_cancel = nullptr;
    ExchangeResult::Outcome m_outcome = ExchangeResult::Outcome::CannotConnect;
};
