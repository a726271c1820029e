#include "app/login.h"

#include "app/settings.h"
#include "platform/app_error.h"
#include "session/session_state.h"
#include "sms/account_record.h"
#include "store/content_cipher.h"
#include "store/operator_table.h"
#include "store/text_utils.h"

QString storedLoginPassword(const QString& operatorName)
{
    const std::optional<QString> cipher = OperatorTable::storedPassword(operatorName);
    if (!cipher) {
        OperatorTable::addOperator(operatorName, EncryptContent(QString()));
        return QString();
    }
    return upperAscii(DecryptContent(*cipher));
}

bool loginPasswordMatches(const QString& typed, const QString& stored)
{
    return upperAscii(typed) == stored;
}

void loadGatewayAccount()
{
    if (const std::optional<QString> account = AccountRecord::number())
        currentSession().GatewayAccount = *account;
    if (const std::optional<QString> password = AccountRecord::password())
        currentSession().GatewayPassword = *password;
}

void WriteLoginMemory(const QString& operatorName, const QString& typedPassword, bool remember)
{
    if (remember)
        Settings::setLoginMemory(operatorName, EncryptContent(typedPassword), true);
    else
        Settings::setLoginMemory(QString(), QString(), false);
}

QString rememberedLoginPassword()
{
    const QString cipher = Settings::rememberedPasswordCipher();
    if (cipher.isEmpty())
        return QString();
    try {
        return DecryptContent(cipher);
    } catch (const AppError&) {
        return QString();
    }
}

std::optional<QString> passwordForChange(const QString& operatorName)
{
    const std::optional<QString> cipher = OperatorTable::storedPassword(operatorName);
    if (!cipher)
        return std::nullopt;
    return upperAscii(DecryptContent(*cipher));
}

QString foldedPasswordEntry(const QString& typed)
{
    return upperAscii(trimBlanks(typed));
}

QString passwordChangeProblem(const QString& storedPassword, const QString& oldPassword,
                              const QString& newPassword, const QString& confirmation)
{
    if (oldPassword != storedPassword)
        return QStringLiteral("原密码输入错误");
    if (newPassword.isEmpty())
        return QStringLiteral("密码不能为空");
    if (newPassword != confirmation)
        return QStringLiteral("确认密码不一致");
    return QString();
}

void setLoginPassword(const QString& operatorName, const QString& newPassword)
{
    OperatorTable::setPassword(operatorName, EncryptContent(newPassword));
}
