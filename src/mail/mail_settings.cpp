/*
 * Moves the mailbox settings between three places: the rows of the configuration table, the ini
 * file that hands them from window to window, and the structs held in memory. A load overlays the
 * rows that exist on a struct the caller already holds, while a save writes the whole set. The
 * password is plain in the structs and goes through the content cipher on its way to either store.
 * The hand-over file has no lifetime of its own: callers write it, read it and remove it in
 * separate calls.
 */
#include "mail/mail_settings.h"

#include "platform/app_error.h"
#include "session/settings_files.h"
#include "store/config_table.h"
#include "store/content_cipher.h"
#include "store/text_utils.h"

#include <QFile>

#include <algorithm>

namespace Settings {
namespace {
const QString Smtp = QStringLiteral("Smtp");
const QString Email = QStringLiteral("Email");
} // namespace

QString mailSecurityName(MailSecurity security)
{
    switch (security) {
    case MailSecurity::Smtps:
        return QStringLiteral("smtps");
    case MailSecurity::StartTls:
        return QStringLiteral("starttls");
    case MailSecurity::None:
        return QStringLiteral("none");
    // Auto leaves the switch to share the last return, so a value outside the enumeration is also
    // named "auto".
    case MailSecurity::Auto:
        break;
    }
    return QStringLiteral("auto");
}

MailSecurity mailSecurityNamed(const QString& name)
{
    const QString n = lowerAscii(trimBlanks(name));
    if (n == QStringLiteral("smtps"))
        return MailSecurity::Smtps;
    if (n == QStringLiteral("starttls"))
        return MailSecurity::StartTls;
    if (n == QStringLiteral("none"))
        return MailSecurity::None;
    return MailSecurity::Auto;
}

MailHandOver readMailHandOver(const MailHandOver& defaults)
{
    const ProfileFile file = mailIni();
    MailHandOver v;
    v.serverName = file.readString(Smtp, QStringLiteral("ServerName"), defaults.serverName);
    v.serverPort = file.readString(Smtp, QStringLiteral("ServerPort"), defaults.serverPort);
    v.serverUser = file.readString(Smtp, QStringLiteral("ServerUser"), defaults.serverUser);
    // An empty entry takes the default password as it stands, because that one is plain already;
    // only a non-empty entry goes through the cipher.
    const QString cipher = file.readString(Smtp, QStringLiteral("ServerPassword"));
    v.serverPassword = cipher.isEmpty() ? defaults.serverPassword : DecryptContent(cipher);
    v.authenticationType = file.readInteger(Smtp, QStringLiteral("SMTPAuthenticationType"), 1);
    v.personalEmail = file.readString(Email, QStringLiteral("PersonalEmail"), defaults.personalEmail);
    // The default travels as a name so that a missing key takes the same path as a stored one:
    // StartTls becomes "starttls" and is parsed back to StartTls.
    v.security = mailSecurityNamed(
        file.readString(Smtp, QStringLiteral("Security"), mailSecurityName(defaults.security)));
    v.caFile = file.readString(Smtp, QStringLiteral("CaFile"), defaults.caFile);
    return v;
}

void writeMailHandOver(const MailHandOver& v)
{
    ProfileFile file = mailIni();
    file.writeString(Smtp, QStringLiteral("ServerName"), v.serverName);
    // Only a port of nothing but white space becomes 25 here. Other text is stored as typed and
    // judged later by mailPortOf.
    file.writeString(Smtp, QStringLiteral("ServerPort"),
                     v.serverPort.trimmed().isEmpty() ? QStringLiteral("25") : v.serverPort);
    file.writeString(Smtp, QStringLiteral("ServerUser"), v.serverUser);
    file.writeString(Smtp, QStringLiteral("ServerPassword"), EncryptContent(v.serverPassword));
    file.writeInteger(Smtp, QStringLiteral("SMTPAuthenticationType"), v.authenticationType);
    file.writeString(Smtp, QStringLiteral("Security"), mailSecurityName(v.security));
    file.writeString(Smtp, QStringLiteral("CaFile"), v.caFile);
    file.writeString(Email, QStringLiteral("PersonalEmail"), v.personalEmail);
}

void removeMailHandOver()
{
    // The result is dropped, so a file that is already gone is no error and the call can be
    // repeated.
    QFile::remove(mailIniPath());
}

// Sorts by elimination and hands back the text unchanged at the first test that fails. "Abc123"
// fails on its lower-case b, "123456" is digits alone, and "4F2A" goes on to be deciphered.
QString storedMailPassword(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    // A cipher text is an even number of upper-case hexadecimal digits, and a
    // mailbox password deciphered from it is printable ASCII (servers take
    // nothing else with LOGIN). A text in the clear seldom passes both.
    // Digits alone are a common password and a rare cipher text (each of its
    // characters is a letter A-F three times in eight).
    bool cipherShape = stored.size() >= 2 && stored.size() % 2 == 0;
    bool digitsOnly = true;
    for (QChar c : stored) {
        cipherShape = cipherShape && ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
        digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
    }
    if (!cipherShape || digitsOnly)
        return stored;
    QString plain;
    try {
        // The right shape does not prove a cipher text; one that DecryptContent rejects is taken
        // as a password in the clear.
        plain = DecryptContent(stored);
    } catch (const AppError&) {
        return stored;
    }
    // A single character outside 0x20 to 0x7E gives back the whole stored text, not the deciphered
    // one.
    for (QChar c : plain)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return stored;
    return plain;
}

void loadMailSettings(MailSettings& held)
{
    // A row that exists but is empty does overwrite the held value; only a missing row leaves it
    // alone.
    const auto take = [](const char* name, QString& into) {
        if (const std::optional<QString> v = ConfigTable::value(QString::fromLatin1(name)))
            into = trimBlanks(*v);
    };
    take("ememail", held.email);
    if (const std::optional<QString> v = ConfigTable::value(QStringLiteral("empassword")))
        held.password = storedMailPassword(trimBlanks(*v));
    take("emsmtp", held.server);
    if (const std::optional<QString> v = ConfigTable::value(QStringLiteral("emport"))) {
        held.port = trimBlanks(*v);
        if (held.port.isEmpty())
            held.port = QStringLiteral("25");
    }
    // Only "F" turns the login off; an empty or unknown text reads as 1. Saving writes "T" for 1
    // alone, so a held 2 would come back as 0.
    if (const std::optional<QString> v = ConfigTable::value(QStringLiteral("emsfyz")))
        held.authenticationType = trimBlanks(*v) == QStringLiteral("F") ? 0 : 1;
    take("emcount", held.account);
    take("emqsinfo", held.signature);
    // An unknown name in an existing row sets Auto and does not keep the held value.
    if (const std::optional<QString> v = ConfigTable::value(QStringLiteral("emtls")))
        held.security = mailSecurityNamed(*v);
    take("emcafile", held.caFile);
}

void saveMailSettings(const MailSettings& held)
{
    const QString port = trimBlanks(held.port);
    ConfigTable::setValue(QStringLiteral("ememail"), held.email);
    // A cipher text of digits alone would read back as a password kept in the
    // clear: the random first pair is drawn again until a letter shows.
    QString cipher = EncryptContent(held.password);
    // The limit of 64 draws makes the save end whatever the cipher yields, and an empty password
    // is not drawn again.
    for (int tries = 0; tries < 64 && !held.password.isEmpty() &&
                        std::all_of(cipher.begin(), cipher.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
         ++tries)
        cipher = EncryptContent(held.password);
    ConfigTable::setValue(QStringLiteral("empassword"), cipher);
    ConfigTable::setValue(QStringLiteral("emsmtp"), trimBlanks(held.server));
    ConfigTable::setValue(QStringLiteral("emport"), port.isEmpty() ? QStringLiteral("25") : port);
    ConfigTable::setValue(QStringLiteral("emsfyz"), held.authenticationType == 1 ? QStringLiteral("T")
                                                                                 : QStringLiteral("F"));
    ConfigTable::setValue(QStringLiteral("emcount"), trimBlanks(held.account));
    ConfigTable::setValue(QStringLiteral("emqsinfo"), trimBlanks(held.signature));
    ConfigTable::setValue(QStringLiteral("emtls"), mailSecurityName(held.security));
    ConfigTable::setValue(QStringLiteral("emcafile"), trimBlanks(held.caFile));
}

MailHandOver handOverOf(const MailSettings& held)
{
    MailHandOver v;
    v.serverName = held.server;
    v.serverPort = held.port;
    v.serverUser = held.account;
    v.serverPassword = held.password;
    v.authenticationType = held.authenticationType;
    v.personalEmail = held.email;
    v.security = held.security;
    v.caFile = held.caFile;
    return v;
}

// The hand-over has no signature field, so the held signature stays as it was.
void takeHandOver(MailSettings& held, const MailHandOver& v)
{
    held.server = v.serverName;
    held.port = v.serverPort;
    held.account = v.serverUser;
    held.password = v.serverPassword;
    held.authenticationType = v.authenticationType;
    held.email = v.personalEmail;
    held.security = v.security;
    held.caFile = v.caFile;
}

int mailPortOf(const QString& portText)
{
    bool ok = false;
    // "587" gives 587. "70000" converts but is out of range, and "25a" or an empty text does not
    // convert, so these give 25.
    const int port = trimBlanks(portText).toInt(&ok);
    return ok && port > 0 && port < 65536 ? port : 25;
}

} // namespace Settings
