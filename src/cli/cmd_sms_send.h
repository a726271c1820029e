#pragma once
#include <QString>
#include <QStringList>

// "qinghe-cli sms send ...": the arguments after "sms", "send" among them.
int SmsSendCommand(const QStringList& arguments);
extern const QString SmsSendUsage;
