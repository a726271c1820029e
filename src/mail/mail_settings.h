#pragma once
#include <QString>

// Mail.ini: the hand-over between the e-mail composer and the SMTP settings
// dialog.
namespace Settings {
struct MailHandOver {
    QString serverName;
    QString serverPort = QStringLiteral("25");
    QString serverUser;
    QString serverPassword; // plain here; enciphered in the file
    int authenticationType = 1;
    QString personalEmail;
};
MailHandOver readMailHandOver(const MailHandOver& defaults = {});
void writeMailHandOver(const MailHandOver& values);
void removeMailHandOver();
} // namespace Settings
