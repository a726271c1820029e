#include "mail/mail_settings.h"

#include "session/settings_files.h"
#include "store/content_cipher.h"

#include <QFile>

namespace Settings {
namespace {
const QString Smtp = QStringLiteral("Smtp");
const QString Email = QStringLiteral("Email");
} // namespace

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
    file.writeString(Smtp, QStringLiteral("ServerPort"),
                     v.serverPort.trimmed().isEmpty() ? QStringLiteral("25") : v.serverPort);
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
