#include "app/program_folder.h"
#include "app/prompt_log.h"
#include "app/startup.h"
#include "app/ui/hint_timing.h"
#include "app/ui/login_window.h"
#include "app/ui/module_links.h"
#include "platform/app_error.h"
#include "platform/app_paths.h"
#include "platform/ui/chinese_qt_texts.h"
#include "platform/ui/qinghe_application.h"
#include "platform/ui/widget_prompt.h"

#include <memory>

int main(int argc, char** argv)
{
    QingheApplication app(argc, argv);
    installChineseQtTexts(app);
    applyHintTimings(app);
    app.setApplicationDisplayName(QStringLiteral("青禾短信通单机版"));
    // The program lives exactly as long as the login window (it quits when that
    // window finishes), never because some other last window happened to close.
    app.setQuitOnLastWindowClosed(false);

    // Unattended runs answer the boxes into a file instead of waiting for a person.
    WidgetPrompt widgetPrompt;
    std::unique_ptr<PromptLog> promptLog;
    if (!qEnvironmentVariableIsEmpty("QINGHE_PROMPT_LOG")) {
        promptLog = std::make_unique<PromptLog>(qEnvironmentVariable("QINGHE_PROMPT_LOG"));
        Prompt::install(promptLog.get());
    } else {
        Prompt::install(&widgetPrompt);
    }

    if (!textConversionReady())
        return 1;
    try {
        recordStartArgument(app.arguments());
    } catch (const AppError& e) {
        Prompt::current().error(e.text());
        return 1;
    }

    // An installed program's first start fills the operator's own folder.
    prepareProgramFolder(AppPaths::deliveredDir());
    linkModules();
    Tloginform login;
    login.runCreationChecks();
    login.show();
    return app.exec();
}
