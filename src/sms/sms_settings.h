#pragma once
#include <QString>

// config.ini [smz]: the SMS composer's signature and sender's name.
namespace Settings {
QString smsSignature();
void setSmsSignature(const QString& value);
QString smsSender();
void setSmsSender(const QString& value);
} // namespace Settings
