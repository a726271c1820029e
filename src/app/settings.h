#pragma once
#include "session/settings_files.h"

#include <QDate>
#include <QString>

// The keys of the application shell: the start argument, the login memory and
// the version check. The files themselves are in session/settings_files.h.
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

} // namespace Settings
