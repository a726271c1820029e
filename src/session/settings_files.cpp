#include "session/settings_files.h"

#include "platform/app_paths.h"

namespace Settings {

QString smsIniPath()
{
    return AppPaths::systemFile(QStringLiteral("SMS.ini"));
}
QString busiIniPath()
{
    return AppPaths::systemFile(QStringLiteral("busi.ini"));
}
QString loginMemoryPath()
{
    return AppPaths::systemFile(QStringLiteral("smzinidjb"));
}
QString configIniPath()
{
    return AppPaths::programFile(QStringLiteral("config.ini"));
}
QString mailIniPath()
{
    return AppPaths::programFile(QStringLiteral("Mail.ini"));
}

ProfileFile smsIni()
{
    return ProfileFile(smsIniPath());
}
ProfileFile busiIni()
{
    return ProfileFile(busiIniPath());
}
ProfileFile loginMemory()
{
    return ProfileFile(loginMemoryPath());
}
ProfileFile configIni()
{
    return ProfileFile(configIniPath());
}
ProfileFile mailIni()
{
    return ProfileFile(mailIniPath());
}

} // namespace Settings
