#pragma once
#include <QString>
#include <QStringList>

// "qinghe-cli sms send ...": the arguments after "sms", "send" among them.
int smsSendCommand(const QStringList& arguments);
// A function, not a static: other files' statics read it while starting up.
QString smsSendUsage();
