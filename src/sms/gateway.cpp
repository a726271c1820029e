#include "sms/gateway.h"

#include <QThread>

void Gateway::pause(int milliseconds)
{
    QThread::msleep(ulong(milliseconds));
}

ClientCall clientCallOf(Gateway::Operation operation)
{
    switch (operation) {
    case Gateway::Register:
        return &GatewayClient::Register;
    case Gateway::SendMessages:
        return &GatewayClient::SendMessages;
    case Gateway::UploadBook:
        return &GatewayClient::UploadBook;
    case Gateway::GetAccountInfo:
        return &GatewayClient::GetAccountInfo;
    case Gateway::ChangeAccountInfo:
        return &GatewayClient::ChangeAccountInfo;
    case Gateway::FetchBook:
        return &GatewayClient::fetchBook;
    case Gateway::GetProgramVersion:
        break;
    }
    return &GatewayClient::GetProgramVersion;
}

GatewayFields DirectGateway::run(Operation operation, const GatewayFields& inputs, const QString&)
{
    GatewayClient client(m_endpoint);
    client.fields = inputs;
    (client.*clientCallOf(operation))();
    return client.fields;
}
