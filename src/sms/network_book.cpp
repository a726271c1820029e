#include "sms/network_book.h"

#include "platform/app_error.h"
#include "session/session_state.h"
#include "sms/account_record.h"
#include "sms/downloaded_book.h"
#include "sms/gateway_protocol.h"
#include "store/contact_table.h"
#include "store/selection_table.h"
#include "store/text_utils.h"

namespace {
const QString NoContacts = QStringLiteral("没有要上传的通讯录人员");
// The download says "upload" too: one text for both.
const QString NoAccount = QStringLiteral("未申请短信账号，无法将通讯录上传到网络");
const QString NoBalanceForUpload = QStringLiteral("短信账户无充值余额,不能上传通讯录，请先完成充值");
const QString NoBalanceForDownload = QStringLiteral("短信账户无充值余额,不能下载通讯录，请先完成充值");
const QString ReplaceStatus = QStringLiteral("正在上传数据中请等待....");
const QString AddStatus = QStringLiteral("网络通讯录上传中.. ");
const QString DownloadStatus = QStringLiteral("正在连接电信服务器....");
const QString ChargedButNotImported = QStringLiteral("已扣费，但通讯录未能导入");

GatewayFields accountFields()
{
    GatewayFields fields;
    fields.AccountNumber = currentSession().GatewayAccount;
    fields.AccountPassword = currentSession().GatewayPassword;
    return fields;
}

void refuse(TransferResult& result, const QString& text)
{
    result.messages << text;
    result.errorText = text;
}

// Asks for the account's balance first. False (and the operator told) when
// the gateway failed or the balance is not above zero.
bool balanceAllows(Gateway& gateway, const QString& status, const QString& noBalance, TransferResult& result)
{
    const GatewayFields fields = gateway.run(Gateway::GetAccountInfo, accountFields(), status);
    gateway.hideStatus();
    if (!fields.Succeeded) {
        result.messages << QStringLiteral("连接电信服务失败\r") + fields.ErrorText +
                               QStringLiteral("\r请稍候重试");
        result.errorText = fields.ErrorText;
        return false;
    }
    currentSession().SmsBalance = fields.Balance;
    AccountRecord::setBalanceText(fields.Balance.toText());
    AccountRecord::setPriceText(fields.Price.toText());
    result.balance = fields.Balance;
    if (!(currentSession().SmsBalance > Money())) {
        refuse(result, noBalance);
        return false;
    }
    return true;
}

// After a transfer the gateway took and charged for. The session knows the
// balance before the data file is written, which may fail.
void recordTransfer(const GatewayFields& fields, Money fee, TransferResult& result)
{
    result.transferred = true;
    result.balance = fields.Balance;
    result.fee = fee;
    currentSession().SmsBalance = fields.Balance;
    AccountRecord::setBalanceText(fields.Balance.toText());
    AccountRecord::setTransferFeeText(fee.toText());
}

QString balanceAndFee(const TransferResult& result)
{
    return QStringLiteral("账户余额") + result.balance.toText() + QStringLiteral("\r计费标准") +
           result.fee.toText() + QStringLiteral("元");
}
} // namespace

TransferResult uploadNetworkBook(Gateway& gateway, bool replace)
{
    TransferResult result;
    // Both refusals are told before the upload ends.
    if (ContactTable::count() == 0)
        refuse(result, NoContacts);
    if (isBlank(currentSession().GatewayAccount))
        refuse(result, NoAccount);
    if (!result.messages.isEmpty())
        return result;
    const QString status = replace ? ReplaceStatus : AddStatus;
    if (!balanceAllows(gateway, status, NoBalanceForUpload, result))
        return result;

    gateway.pause(NetworkBook::PauseBeforeTransferMs);
    GatewayFields inputs = accountFields();
    inputs.ReplaceBook = replace;
    const GatewayFields fields = gateway.run(Gateway::UploadBook, inputs, status);
    gateway.hideStatus();
    if (!fields.Succeeded) {
        result.messages << QStringLiteral("上传服务器操作失败\r原因:\r") + fields.ErrorText;
        result.errorText = fields.ErrorText;
        return result;
    }
    // The client gives an upload's fee as its price.
    recordTransfer(fields, fields.Price, result);
    result.messages << QStringLiteral("通讯录成功上传服务器\r") + balanceAndFee(result);
    return result;
}

TransferResult downloadNetworkBook(Gateway& gateway, const QString& operatorName, ImportProgress& progress)
{
    TransferResult result;
    SelectionTable::clear();
    if (isBlank(currentSession().GatewayAccount)) {
        refuse(result, NoAccount);
        return result;
    }
    if (!balanceAllows(gateway, DownloadStatus, NoBalanceForDownload, result))
        return result;

    gateway.pause(NetworkBook::PauseBeforeTransferMs);
    const GatewayFields fields = gateway.run(Gateway::FetchBook, accountFields(), DownloadStatus);
    if (!fields.Succeeded) {
        gateway.hideStatus();
        result.messages << QStringLiteral("下载操作失败\r原因:\r") + fields.ErrorText;
        result.errorText = fields.ErrorText;
        return result;
    }
    // The gateway has charged. Fee and balance go on record before a single
    // record is stored: a run that fails or is ended on the way still leaves
    // them, and a failure says the money is gone.
    bool importing = false;
    try {
        // The client turns a download's answer around: its price is the
        // negated fee.
        recordTransfer(fields, -fields.Price, result);
        StoreDownloadedBook(answerField(fields.AnswerText, QStringLiteral("ADDRESSBOOKS")));
        gateway.pause(NetworkBook::PauseBeforeImportMs);
        gateway.hideStatus();
        progress.begin(NetworkBook::ImportTitle);
        importing = true;
        result.counts = importDownloadedBook(operatorName, [&progress] { progress.step(); });
        importing = false;
        progress.end();
        result.messages << QStringLiteral("通讯录数据成功从网络下载");
    } catch (const AppError& e) {
        gateway.hideStatus();
        if (importing)
            progress.end();
        result.importFailed = true;
        result.errorText = ChargedButNotImported + QStringLiteral("\r原因:\r") + e.text();
        result.messages << result.errorText;
    }
    result.messages << QStringLiteral("通讯录成功下载\r") + balanceAndFee(result);
    return result;
}

BookImportCounts importDownloadedBook(const QString& operatorName, const std::function<void()>& stepProgress)
{
    return importStagedContacts({operatorName, false}, stepProgress);
}
