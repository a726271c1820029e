#include "app/settings.h"

#include "platform/clock.h"

namespace Settings {
namespace {
const QString Sms = QStringLiteral("sms");
const QString User = QStringLiteral("user");
const QString Update = QStringLiteral("update");
} // namespace

QString editionArgument()
{
    return smsIni().readString(Sms, QStringLiteral("dxbb"));
}
void setEditionArgument(const QString& value)
{
    smsIni().writeString(Sms, QStringLiteral("dxbb"), value);
}

QString rememberedUser()
{
    return loginMemory().readString(User, QStringLiteral("user"));
}
QString rememberedPasswordCipher()
{
    return loginMemory().readString(User, QStringLiteral("paas"));
}
bool rememberPassword()
{
    return loginMemory().readBool(User, QStringLiteral("jymm"), true);
}

void setLoginMemory(const QString& user, const QString& passwordCipher, bool remember)
{
    ProfileFile file = loginMemory();
    file.writeString(User, QStringLiteral("user"), user);
    file.writeString(User, QStringLiteral("paas"), passwordCipher);
    file.writeBool(User, QStringLiteral("jymm"), remember);
}

QDate nullDate()
{
    return QDate(1899, 12, 30);
}
QDate lastUpdateCheck()
{
    return loginMemory().readDate(Update, QStringLiteral("date"), nullDate());
}
void setLastUpdateCheck(QDate day)
{
    loginMemory().writeDate(Update, QStringLiteral("date"), day);
}

} // namespace Settings
