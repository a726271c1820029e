#include "sms/gateway_account.h"

#include "session/session_state.h"
#include "sms/account_record.h"
#include "store/database.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

#include <optional>

namespace {
// The shown text of a row: what it holds, or nothing when the number was
// missing, in which case it is emptied too; a missing row is added empty.
QString loadRow(bool numberMissing, std::optional<QString> (*read)(), void (*write)(const QString&))
{
    const std::optional<QString> stored = read();
    if (!stored || numberMissing) {
        write(QString());
        return QString();
    }
    return *stored;
}

void storeAll(const AccountValues& values)
{
    Transaction transaction;
    AccountRecord::setNumber(values.number);
    AccountRecord::setBalanceText(values.balanceText);
    AccountRecord::setPriceText(values.priceText);
    AccountRecord::setPassword(values.password);
    transaction.commit();
}

QString failureText(const GatewayFields& answer, const QString& what)
{
    return answer.ErrorText + u'\r' + what;
}
} // namespace

void copyAccountIntoSession(const AccountValues& values)
{
    SessionState& session = currentSession();
    session.GatewayAccount = values.number;
    session.GatewayPassword = values.password;
    if (const std::optional<Money> balance = Money::parse(values.balanceText))
        session.SmsBalance = *balance;
    if (const std::optional<Money> price = Money::parse(values.priceText))
        session.SmsPrice = *price;
}

AccountValues loadAccountRecord()
{
    Transaction transaction;
    AccountValues values;
    const std::optional<QString> number = AccountRecord::number();
    const bool numberMissing = !number;
    if (numberMissing)
        AccountRecord::setNumber(QString());
    else
        values.number = *number;
    values.balanceText = loadRow(numberMissing, AccountRecord::balanceText, AccountRecord::setBalanceText);
    values.priceText = loadRow(numberMissing, AccountRecord::priceText, AccountRecord::setPriceText);
    values.password = loadRow(numberMissing, AccountRecord::password, AccountRecord::setPassword);
    transaction.commit();
    return values;
}

AccountValues peekAccountRecord()
{
    const std::optional<QString> number = AccountRecord::number();
    if (!number)
        return {};
    return {*number, AccountRecord::password().value_or(QString()),
            AccountRecord::balanceText().value_or(QString()), AccountRecord::priceText().value_or(QString())};
}

void recordRegisteredAccount(AccountValues& values, const QString& number, const QString& password)
{
    values.number = number;
    values.password = password;
    values.balanceText.clear();
    Transaction transaction;
    AccountRecord::setNumber(values.number);
    AccountRecord::setBalanceText(QString());
    AccountRecord::setPassword(values.password);
    transaction.commit();
}

void recordGatewayPassword(AccountValues& values, const QString& password)
{
    values.password = password;
    AccountRecord::setPassword(password);
}

void recordLocalAccount(AccountValues& values, const QString& number, const QString& password)
{
    values.number = trimBlanks(number);
    values.password = trimBlanks(password);
    values.balanceText = QStringLiteral("0");
    if (values.number.isEmpty())
        values = AccountValues{};
    storeAll(values);
}

void clearAccountRecord(AccountValues& values)
{
    values = AccountValues{};
    storeAll(values);
}

FetchResult fetchBalance(AccountValues& values, Gateway& gateway)
{
    FetchResult result;
    if (isBlank(values.number)) {
        result.message = AccountMessage::NeedNumberToFetch;
        return result;
    }
    result.started = true;
    GatewayFields inputs;
    inputs.AccountNumber = trimBlanks(values.number);
    inputs.AccountPassword = trimBlanks(values.password);
    const GatewayFields answer = gateway.run(Gateway::GetAccountInfo, inputs, AccountMessage::FetchWaiting);
    result.succeeded = answer.Succeeded;
    if (!answer.Succeeded) {
        result.message = failureText(answer, AccountMessage::FetchFailed);
        return result;
    }
    // An unreadable balance came back as -1 and is kept as such.
    values.balanceText = answer.Balance.toText();
    values.priceText = answer.Price.toText();
    {
        Transaction transaction;
        AccountRecord::setBalanceText(values.balanceText);
        AccountRecord::setPriceText(values.priceText);
        transaction.commit();
    }
    if (isBlank(values.balanceText))
        values.balanceText = QStringLiteral("0");
    result.message = QStringLiteral("获取服务器账户金额成功\r账户余额:") + values.balanceText +
                     QStringLiteral("\r短信计费标准:") + values.priceText;
    return result;
}

bool isTypedMobileNumber(const QString& text)
{
    return IsMobileNumberStrict(text);
}

QString mobileCheckText(const QString& text)
{
    return MobileCheckCaption + (isTypedMobileNumber(text) ? QStringLiteral("正确") : QStringLiteral("错误"));
}

bool isSelfReferral(const RegistrationEntry& entry)
{
    return trimBlanks(entry.mobile) == trimBlanks(entry.referrer);
}

RegistrationEntry trimmedRegistration(const RegistrationEntry& entry)
{
    return {trimBlanks(entry.mobile), trimBlanks(entry.password), trimBlanks(entry.passwordAgain),
            trimBlanks(entry.name),   trimBlanks(entry.company),  entry.referrer};
}

QString registrationProblem(const RegistrationEntry& entry)
{
    if (!IsMobileNumber(entry.mobile))
        return QStringLiteral("请输入真实手机号");
    if (entry.password.isEmpty())
        return QStringLiteral("必须输入密码");
    if (entry.password != entry.passwordAgain)
        return QStringLiteral("两次输入的密码必须相同，请重新设定密码");
    if (entry.name.isEmpty())
        return QStringLiteral("请输入真实姓名，当你忘记了短信账号密码使用密码找回服务时必须能报出姓名");
    if (entry.company.isEmpty())
        return QStringLiteral("请输入真实公司，当你忘记了短信账号密码使用密码找回服务时必须能报出公司");
    return QString();
}

GatewayStepResult registerAccount(const RegistrationEntry& entry, Gateway& gateway)
{
    GatewayFields inputs;
    inputs.AccountNumber = entry.mobile;
    inputs.AccountPassword = entry.password;
    inputs.HolderName = entry.name;
    inputs.HolderUnit = entry.company;
    inputs.HolderRemark = entry.referrer;
    const GatewayFields answer = gateway.run(Gateway::Register, inputs, AccountMessage::RegisterWaiting);
    if (answer.Succeeded)
        return {true, QString()};
    return {false, failureText(answer, AccountMessage::RegisterFailed)};
}

QString gatewayPasswordChangeProblem(const QString& oldPassword, const QString& newPassword, const QString& again)
{
    if (oldPassword.isEmpty())
        return QStringLiteral("请正确输入原密码");
    if (newPassword.isEmpty())
        return QStringLiteral("系统不允许设定空密码");
    if (newPassword != again)
        return QStringLiteral("密码验证与输入密码不一致，请检查输入");
    return QString();
}

PasswordChangeResult changeGatewayPassword(const QString& number, const QString& oldPassword,
                                           const QString& newPassword, Gateway& gateway)
{
    GatewayFields inputs;
    inputs.AccountNumber = number;
    inputs.AccountPassword = oldPassword;
    const GatewayFields info = gateway.run(Gateway::GetAccountInfo, inputs, AccountMessage::PasswordWaiting);
    if (!info.Succeeded)
        return {false, false, failureText(info, AccountMessage::PasswordChangeFailed)};

    GatewayFields change;
    change.AccountNumber = number;
    change.AccountPassword = oldPassword;
    change.NewPassword = newPassword;
    // The change rewrites the holder's details too; they go back as they came.
    change.HolderName = info.HolderName;
    change.HolderUnit = info.HolderUnit;
    change.HolderRemark = info.HolderRemark;
    const GatewayFields answer = gateway.run(Gateway::ChangeAccountInfo, change, AccountMessage::PasswordWaiting);
    if (answer.Succeeded)
        return {true, true, AccountMessage::PasswordChanged};
    return {true, false, failureText(answer, AccountMessage::PasswordChangeFailed)};
}

LocalRecordVerdict checkLocalRecord(const QString& number, const QString& password, const QString& again,
                                    QString* problem)
{
    if (number.isEmpty())
        return LocalRecordVerdict::AskToForget;
    if (password.isEmpty()) {
        *problem = QStringLiteral("必须输入账号登录密码");
        return LocalRecordVerdict::Problem;
    }
    if (password != again) {
        *problem = QStringLiteral("登录密码和验证密码不一致,请检查输入");
        return LocalRecordVerdict::Problem;
    }
    return LocalRecordVerdict::Accept;
}
