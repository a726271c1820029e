#include "app/startup.h"

#include "app/settings.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "session/session_state.h"

QString editionFor(const QString& argument)
{
    if (argument == QStringLiteral("ss"))
        return QStringLiteral("连主");
    if (argument == QStringLiteral("lsfd"))
        return QStringLiteral("连分");
    if (argument == QStringLiteral("cwzd"))
        return QStringLiteral("财务");
    if (argument == QStringLiteral("pos"))
        return QStringLiteral("POS");
    return QStringLiteral("未定义");
}

void recordStartArgument(const QStringList& arguments)
{
    Settings::setEditionArgument(arguments.value(1));
    Session().Edition = editionFor(Settings::editionArgument());
}

bool textConversionReady()
{
    if (Gbk::isAvailable())
        return true;
    Prompt::current().error(MissingGbkMessage);
    return false;
}
