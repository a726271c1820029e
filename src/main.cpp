#include "platform/ui/qinghe_application.h"
#include "platform/ui/widget_prompt.h"

#include <QLabel>

int main(int argc, char** argv)
{
    QingheApplication app(argc, argv);
    app.setApplicationDisplayName(QStringLiteral("青禾短信通单机版"));
    WidgetPrompt prompt;
    Prompt::install(&prompt);
    QLabel window(QStringLiteral("青禾短信通单机版"));
    window.setWindowTitle(QStringLiteral("青禾短信通单机版"));
    window.resize(480, 200);
    window.show();
    return app.exec();
}
