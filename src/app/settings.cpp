#include "app/settings.h"

#include "platform/app_paths.h"
#include "platform/profile_file.h"
#include "store/content_cipher.h"

#include <QFile>

namespace Settings {
namespace {
const QString Sms = QStringLiteral("sms");
const QString User = QStringLiteral("user");
const QString Update = QStringLiteral("update");
const QString Lrjy = QStringLiteral("lrjy");
const QString Smz = QStringLiteral("smz");
const QString Smtp = QStringLiteral("Smtp");
const QString Email = QStringLiteral("Email");

ProfileFile smsIni() { return ProfileFile(smsIniPath()); }
ProfileFile loginMemory() { return ProfileFile(loginMemoryPath()); }
ProfileFile configIni() { return ProfileFile(configIniPath()); }
ProfileFile mailIni() { return ProfileFile(mailIniPath()); }
} // namespace

QString smsIniPath() { return AppPaths::systemFile(QStringLiteral("SMS.ini")); }
QString busiIniPath() { return AppPaths::systemFile(QStringLiteral("busi.ini")); }
QString loginMemoryPath() { return AppPaths::systemFile(QStringLiteral("smzinidjb")); }
QString configIniPath() { return AppPaths::programFile(QStringLiteral("config.ini")); }
QString mailIniPath() { return AppPaths::programFile(QStringLiteral("Mail.ini")); }

QString editionArgument() { return smsIni().readString(Sms, QStringLiteral("dxbb")); }
void setEditionArgument(const QString& value) { smsIni().writeString(Sms, QStringLiteral("dxbb"), value); }

QString rememberedUser() { return loginMemory().readString(User, QStringLiteral("user")); }
QString rememberedPasswordCipher() { return loginMemory().readString(User, QStringLiteral("paas")); }
bool rememberPassword() { return loginMemory().readBool(User, QStringLiteral("jymm"), true); }

void setLoginMemory(const QString& user, const QString& passwordCipher, bool remember)
{
    ProfileFile file = loginMemory();
    file.writeString(User, QStringLiteral("user"), user);
    file.writeString(User, QStringLiteral("paas"), passwordCipher);
    file.writeBool(User, QStringLiteral("jymm"), remember);
}

QDate nullDate() { return QDate(1899, 12, 30); }
QDate lastUpdateCheck() { return loginMemory().readDate(Update, QStringLiteral("date"), nullDate()); }
void setLastUpdateCheck(QDate day) { loginMemory().writeDate(Update, QStringLiteral("date"), day); }

QString lastEntry(const QString& key, const QString& defaultValue)
{
    return configIni().readString(Lrjy, key, defaultValue);
}
void setLastEntry(const QString& key, const QString& value) { configIni().writeString(Lrjy, key, value); }

QString smsSignature() { return configIni().readString(Smz, QStringLiteral("qs")); }
void setSmsSignature(const QString& value) { configIni().writeString(Smz, QStringLiteral("qs"), value); }
QString smsSender() { return configIni().readString(Smz, QStringLiteral("user")); }
void setSmsSender(const QString& value) { configIni().writeString(Smz, QStringLiteral("user"), value); }

MailHandOver readMailHandOver(const MailHandOver& defaults)
{
    const ProfileFile file = mailIni();
    MailHandOver v;
    v.serverName = file.readString(Smtp, QStringLiteral("ServerName"), defaults.serverName);
    v.serverPort = file.readString(Smtp, QStringLiteral("ServerPort"), defaults.serverPort);
    v.serverUser = file.readString(Smtp, QStringLiteral("ServerUser"), defaults.serverUser);
    const QString cipher = file.readString(Smtp, QStringLiteral("ServerPassword"));
    v.serverPassword = cipher.isEmpty() ? defaults.serverPassword : DecryptContent(cipher);
    v.authenticationType = file.readInteger(Smtp, QStringLiteral("SMTPAuthenticationType"), 1);
    v.personalEmail = file.readString(Email, QStringLiteral("PersonalEmail"), defaults.personalEmail);
    return v;
}

void writeMailHandOver(const MailHandOver& v)
{
    ProfileFile file = mailIni();
    file.writeString(Smtp, QStringLiteral("ServerName"), v.serverName);
    file.writeString(Smtp, QStringLiteral("ServerPort"), v.serverPort.trimmed().isEmpty() ? QStringLiteral("25")
                                                                                            : v.serverPort);
    file.writeString(Smtp, QStringLiteral("ServerUser"), v.serverUser);
    file.writeString(Smtp, QStringLiteral("ServerPassword"), EncryptContent(v.serverPassword));
    file.writeInteger(Smtp, QStringLiteral("SMTPAuthenticationType"), v.authenticationType);
    file.writeString(Email, QStringLiteral("PersonalEmail"), v.personalEmail);
}

void removeMailHandOver()
{
    QFile::remove(mailIniPath());
}

} // namespace Settings
