#include "sms/gateway_client.h"

#include "platform/gbk.h"
#include "session/session_state.h"
#include "sms/downloaded_book.h"
#include "sms/gateway_protocol.h"
#include "store/contact_table.h"

GatewayClient::GatewayClient(GatewayEndpoint endpoint, ExchangeLimits limits)
    : m_endpoint(std::move(endpoint)), m_limits(limits)
{
}

bool GatewayClient::exchange(const QByteArray& request)
{
    Succeeded = false;
    ErrorText.clear();
    AnswerText.clear();
    const ExchangeResult result = Exchange(m_endpoint, request, m_limits, m_progress);
    m_outcome = result.outcome;
    AnswerText = Gbk::decode(result.answer);
    ErrorText = result.errorText;
    return result.complete();
}

void GatewayClient::Register()
{
    if (exchange(GatewayRequest::registerAccount(*this)))
        GatewayAnswer::readRegister(AnswerText, *this);
}

void GatewayClient::SendMessages()
{
    if (!exchange(GatewayRequest::sendMessages(*this)))
        return;
    GatewayAnswer::readSendMessages(AnswerText, *this);
    if (Succeeded)
        Session().LastSendValue = Value;
}

void GatewayClient::UploadBook()
{
    const std::vector<Contact> contacts = ContactTable::all();
    if (exchange(GatewayRequest::uploadBook(*this, contacts)))
        GatewayAnswer::readUploadBook(AnswerText, *this);
}

void GatewayClient::GetAccountInfo()
{
    if (exchange(GatewayRequest::accountInfo(*this)))
        GatewayAnswer::readAccountInfo(AnswerText, *this);
}

void GatewayClient::ChangeAccountInfo()
{
    if (exchange(GatewayRequest::changeAccountInfo(*this)))
        GatewayAnswer::readChangeAccountInfo(AnswerText, *this);
}

void GatewayClient::DownloadBook()
{
    if (!exchange(GatewayRequest::downloadBook(*this)))
        return;
    GatewayAnswer::readDownloadBook(AnswerText, *this);
    if (Succeeded)
        StoreDownloadedBook(AnswerField(AnswerText, QStringLiteral("ADDRESSBOOKS")));
}

void GatewayClient::GetProgramVersion()
{
    if (exchange(GatewayRequest::programVersion()))
        GatewayAnswer::readProgramVersion(AnswerText, *this);
}
