#include "sms/gateway_client.h"

#include "platform/gbk.h"
#include "session/session_state.h"
#include "sms/downloaded_book.h"
#include "sms/gateway_protocol.h"
#include "store/contact_table.h"
#include "store/text_utils.h"

GatewayClient::GatewayClient(GatewayEndpoint endpoint, ExchangeLimits limits)
    : m_endpoint(std::move(endpoint)), m_limits(limits)
{
}

bool GatewayClient::exchange(const QByteArray& request, const QString& operation)
{
    fields.Succeeded = false;
    fields.OutcomeUnknown = false;
    fields.ErrorText.clear();
    fields.AnswerText.clear();
    const ExchangeResult result = Exchange(m_endpoint, request, m_limits, m_progress, m_cancel);
    m_outcome = result.outcome;
    fields.AnswerText = Gbk::decode(result.answer);
    fields.ErrorText = result.errorText;
    // Whatever goes wrong once the request has left leaves its outcome open:
    // only a readable answer to this very request closes it.
    fields.OutcomeUnknown = result.requestSent;
    if (result.outcome != ExchangeResult::Outcome::Answered)
        return false;
    if (!result.complete()) {
        fields.ErrorText = GatewayText::AnswerIncomplete;
        return false;
    }
    // GBK cannot hold the replacement mark: where it shows, bytes were no GBK.
    if (answerField(fields.AnswerText, QStringLiteral("RESULT")).contains(QChar::ReplacementCharacter)) {
        fields.ErrorText = GatewayText::AnswerNotGbk;
        return false;
    }
    // An answer need not name its operation; one that names another is not ours.
    const QString answered = trimBlanks(answerField(fields.AnswerText, QStringLiteral("OPERATION")));
    if (!answered.isEmpty() && answered != operation) {
        fields.ErrorText = GatewayText::answerOfOtherOperation(answered);
        return false;
    }
    fields.OutcomeUnknown = false;
    return true;
}

void GatewayClient::Register()
{
    if (exchange(GatewayRequest::registerAccount(fields), GatewayOperation::Register))
        GatewayAnswer::readRegister(fields.AnswerText, fields);
}

void GatewayClient::sendRequestOnly()
{
    if (exchange(GatewayRequest::sendMessages(fields), GatewayOperation::SendMessages))
        GatewayAnswer::readSendMessages(fields.AnswerText, fields);
}

void GatewayClient::SendMessages()
{
    sendRequestOnly();
    if (fields.Succeeded)
        currentSession().LastSendValue = fields.Value;
}

void GatewayClient::UploadBook()
{
    const std::vector<Contact> contacts = ContactTable::all();
    const QString operation = fields.ReplaceBook ? GatewayOperation::ReplaceBook : GatewayOperation::AddToBook;
    if (exchange(GatewayRequest::uploadBook(fields, contacts), operation))
        GatewayAnswer::readUploadBook(fields.AnswerText, fields);
}

void GatewayClient::GetAccountInfo()
{
    if (exchange(GatewayRequest::accountInfo(fields), GatewayOperation::AccountInfo))
        GatewayAnswer::readAccountInfo(fields.AnswerText, fields);
}

void GatewayClient::ChangeAccountInfo()
{
    if (exchange(GatewayRequest::changeAccountInfo(fields), GatewayOperation::ChangeAccountInfo))
        GatewayAnswer::readChangeAccountInfo(fields.AnswerText, fields);
}

void GatewayClient::fetchBook()
{
    if (exchange(GatewayRequest::downloadBook(fields), GatewayOperation::DownloadBook))
        GatewayAnswer::readDownloadBook(fields.AnswerText, fields);
}

void GatewayClient::DownloadBook()
{
    fetchBook();
    if (fields.Succeeded)
        StoreDownloadedBook(answerField(fields.AnswerText, QStringLiteral("ADDRESSBOOKS")));
}

void GatewayClient::GetProgramVersion()
{
    if (exchange(GatewayRequest::programVersion(), GatewayOperation::ProgramVersion))
        GatewayAnswer::readProgramVersion(fields.AnswerText, fields);
}
