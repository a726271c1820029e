#pragma once
#include <QDate>
#include <QString>

// Every key of the five settings files, typed, in one place. Each call opens
// the file, reads or writes its one key and closes it again; nothing is cached.
// SMS.ini, busi.ini and smzinidjb lie in the system folder, config.ini and
// Mail.ini in the program folder (AppPaths). Writes throw AppError
// ("Unable to write to ...") when the file cannot be written.
namespace Settings {

// SMS.ini [sms] dxbb: the first command-line argument of the latest start.
QString editionArgument();
void setEditionArgument(const QString& value);

// smzinidjb [user]: the login memory.
QString rememberedUser();
QString rememberedPasswordCipher();
bool rememberPassword(); // default true
void setLoginMemory(const QString& user, const QString& passwordCipher, bool remember);
// smzinidjb [update] date: the day of the last version check (null date by default).
QDate lastUpdateCheck();
void setLastUpdateCheck(QDate day);
QDate nullDate(); // day 0 of the date scale, 1899-12-30

// config.ini [lrjy]: the last contact entry (keys ebm, ezw, Edit3, Edit4, Edit5, Edit6).
QString lastEntry(const QString& key, const QString& defaultValue);
void setLastEntry(const QString& key, const QString& value);
// config.ini [smz]: SMS signature and sender's name.
QString smsSignature();
void setSmsSignature(const QString& value);
QString smsSender();
void setSmsSender(const QString& value);

// Mail.ini: hand-over between the e-mail composer and the SMTP settings dialog.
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

QString smsIniPath();
QString busiIniPath();
QString loginMemoryPath();
QString configIniPath();
QString mailIniPath();

} // namespace Settings
