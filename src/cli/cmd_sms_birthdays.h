#pragma once
#include <QString>
#include <QStringList>

// "qinghe-cli sms birthdays ...": the arguments after "sms", "birthdays" among them.
int smsBirthdaysCommand(const QStringList& arguments);
QString smsBirthdaysUsage();
