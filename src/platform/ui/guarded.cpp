#include "platform/ui/guarded.h"

#include "platform/app_error.h"
#include "platform/prompt.h"

bool runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const AppError& e) {
        Prompt::current().error(e.text());
    } catch (const std::exception& e) {
        Prompt::current().error(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
