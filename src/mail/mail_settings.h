#pragma once
#include <QString>

// The mailbox: Mail.ini, the hand-over between the e-mail composer and the
// SMTP settings dialog, and the kept settings in Ksmsconfig.
namespace Settings {

// How the connection to the mail server is protected. Auto: port 465 speaks
// TLS from the start; any other port upgrades with STARTTLS whenever the
// server offers it (and then must succeed), plain only when it offers nothing.
enum class MailSecurity { Auto, Smtps, StartTls, None };
QString mailSecurityName(MailSecurity security); // auto, smtps, starttls, none
// Unknown names read as Auto.
MailSecurity mailSecurityNamed(const QString& name);

struct MailHandOver {
    QString serverName;
    QString serverPort = QStringLiteral("25");
    QString serverUser;
    QString serverPassword; // plain here; enciphered in the file
    int authenticationType = 1;
    QString personalEmail;
    MailSecurity security = MailSecurity::Auto;
    QString caFile; // one more trusted certificate file (PEM); empty for none
};
MailHandOver readMailHandOver(const MailHandOver& defaults = {});
void writeMailHandOver(const MailHandOver& values);
void removeMailHandOver();

// The mailbox the composer holds while it is open, kept in Ksmsconfig as
// ememail, empassword (enciphered), emsmtp, emport, emsfyz, emcount, emqsinfo,
// then emtls and emcafile.
struct MailSettings {
    QString email;
    QString password;
    QString server;
    QString port;
    int authenticationType = 0; // 1: log in before sending
    QString account;
    QString signature;
    MailSecurity security = MailSecurity::Auto;
    QString caFile;
};
// A missing row leaves its value as it was in `held`.
void loadMailSettings(MailSettings& held);
void saveMailSettings(const MailSettings& held);
// The stored empassword as a password: older data files keep it in the clear,
// which is told by a value that does not decipher to printable ASCII; the
// next save enciphers it.
QString storedMailPassword(const QString& stored);

// The hand-over and the held settings, each way.
MailHandOver handOverOf(const MailSettings& held);
void takeHandOver(MailSettings& held, const MailHandOver& values);

// The port as the sender uses it: 25 unless the text reads as a port number.
int mailPortOf(const QString& portText);

} // namespace Settings
