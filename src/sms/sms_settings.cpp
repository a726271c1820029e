#include "sms/sms_settings.h"

#include "session/settings_files.h"

namespace Settings {
namespace {
const QString Smz = QStringLiteral("smz");
} // namespace

QString smsSignature()
{
    return configIni().readString(Smz, QStringLiteral("qs"));
}
void setSmsSignature(const QString& value)
{
    configIni().writeString(Smz, QStringLiteral("qs"), value);
}
QString smsSender()
{
    return configIni().readString(Smz, QStringLiteral("user"));
}
void setSmsSender(const QString& value)
{
    configIni().writeString(Smz, QStringLiteral("user"), value);
}
} // namespace Settings
