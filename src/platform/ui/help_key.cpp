#include "platform/ui/help_key.h"

#include "platform/app_error.h"
#include "platform/help.h"
#include "platform/prompt.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_window.h"

#include <QShortcut>
#include <QWidget>

void installHelpKey(QWidget* window, const QString& page)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setObjectName(QStringLiteral("HelpKey"));
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, guarded([window, page] {
                         try {
                             if (!ShowHelp(page))
                                 showHelpWindow(window, Help::fileShown(page));
                         } catch (const AppError& e) {
                             Prompt::current().error(e.text());
                         }
                     }));
}
