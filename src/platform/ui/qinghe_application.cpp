#include "platform/ui/qinghe_application.h"

#include "platform/app_error.h"
#include "platform/prompt.h"

QingheApplication::QingheApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QingheApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError& e) {
        Prompt::current().error(e.text());
    } catch (const std::exception& e) {
        Prompt::current().error(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
