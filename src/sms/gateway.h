#pragma once
#include "sms/gateway_client.h"
#include "sms/gateway_exchange.h"
#include "sms/gateway_fields.h"

#include <QString>

// The gateway as every part of the program asks it: one operation at a time,
// its inputs in, its outputs back. The windows run each operation behind the
// status window (StatusWindowGateway), the command line and the tests
// directly (DirectGateway); a test that needs other answers fakes this class.
class Gateway {
public:
    enum Operation {
        Register,
        SendMessages, // on success the charge also goes into the session's LastSendValue
        UploadBook,   // reads every contact of the open data file
        GetAccountInfo,
        ChangeAccountInfo,
        // The download: the records are left in AnswerText, stored by the
        // caller once it has recorded what the gateway charged.
        FetchBook,
        GetProgramVersion,
    };

    virtual ~Gateway() = default;
    // Runs the operation on a client of its own. Every failure ends in
    // Succeeded false with ErrorText saying why, as GatewayClient has it.
    // waitingText tells the operator what he waits for.
    virtual GatewayFields run(Operation operation, const GatewayFields& inputs, const QString& waitingText) = 0;
    // What shows the last operation may stay in sight until the next one, or
    // until this is called or the gateway goes.
    virtual void hideStatus() {}
    // A pause between the steps of a transfer. Without windows to keep
    // painting the thread simply sleeps.
    virtual void pause(int milliseconds);
};

// The client's call that runs an operation.
using ClientCall = void (GatewayClient::*)();
ClientCall clientCallOf(Gateway::Operation operation);

// The gateway reached without a window: the command line, and the tests
// against the local gateway.
class DirectGateway final : public Gateway {
public:
    explicit DirectGateway(GatewayEndpoint endpoint = GatewayEndpoint::fromSettings())
        : m_endpoint(std::move(endpoint))
    {
    }
    GatewayFields run(Operation operation, const GatewayFields& inputs, const QString& waitingText) override;
    const GatewayEndpoint& endpoint() const { return m_endpoint; }

private:
    GatewayEndpoint m_endpoint;
};
