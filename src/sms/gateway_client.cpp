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
    fields.Succeeded = false;
    fields.ErrorText.clear();
    fields.AnswerText.clear();
    const ExchangeResult result = Exchange(m_endpoint, request, m_limits, m_progress);
    m_outcome = result.outcome;
    fields.AnswerText = Gbk::decode(result.answer);
    fields.ErrorText = result.errorText;
    return result.complete();
}

void GatewayClient::Register()
{
    if (exchange(GatewayRequest::registerAccount(fields)))
        GatewayAnswer::readRegister(fields.AnswerText, fields);
}

void GatewayClient::SendMessages()
{
    if (!exchange(GatewayRequest::sendMessages(fields)))
        return;
    GatewayAnswer::readSendMessages(fields.AnswerText, fields);
    if (fields.Succeeded)
        Session().LastSendValue = fields.Value;
}

void GatewayClient::UploadBook()
{
    const std::vector<Contact> contacts = ContactTable::all();
    if (exchange(GatewayRequest::uploadBook(fields, contacts)))
        GatewayAnswer::readUploadBook(fields.AnswerText, fields);
}

void GatewayClient::GetAccountInfo()
{
    if (exchange(GatewayRequest::accountInfo(fields)))
        GatewayAnswer::readAccountInfo(fields.AnswerText, fields);
}

void GatewayClient::ChangeAccountInfo()
{
    if (exchange(GatewayRequest::changeAccountInfo(fields)))
        GatewayAnswer::readChangeAccountInfo(fields.AnswerText, fields);
}

void GatewayClient::fetchBook()
{
    if (exchange(GatewayRequest::downloadBook(fields)))
        GatewayAnswer::readDownloadBook(fields.AnswerText, fields);
}

void GatewayClient::DownloadBook()
{
    fetchBook();
    if (fields.Succeeded)
        StoreDownloadedBook(AnswerField(fields.AnswerText, QStringLiteral("ADDRESSBOOKS")));
}

void GatewayClient::GetProgramVersion()
{
    if (exchange(GatewayRequest::programVersion()))
        GatewayAnswer::readProgramVersion(fields.AnswerText, fields);
}
