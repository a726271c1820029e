#include "app/startup.h"

#include "app/settings.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "session/session_state.h"

void recordStartArgument(const QStringList& arguments)
{
    Settings::setEditionArgument(arguments.value(1));
    currentSession().Edition = editionFor(Settings::editionArgument());
}

bool textConversionReady()
{
    if (Gbk::isAvailable())
        return true;
    Prompt::current().error(MissingGbkMessage);
    return false;
}
