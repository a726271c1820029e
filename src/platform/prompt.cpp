#include "platform/prompt.h"

#include <cstdio>

namespace {
class ConsolePrompt final : public Prompt {
public:
    void information(const QString& text) override { print(text); }
    void error(const QString& text) override { print(text); }
    bool question(const QString& text) override
    {
        print(text);
        return false;
    }
    QString openFile(const FileDialogRequest&) override { return {}; }
    QString saveFile(const FileDialogRequest&) override { return {}; }

private:
    static void print(const QString& text)
    {
        QString line = text;
        line.replace(u'\r', u'\n');
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    }
};

ConsolePrompt consolePrompt;
Prompt* installed = nullptr;
} // namespace

Prompt& Prompt::current()
{
    return installed ? *installed : consolePrompt;
}

void Prompt::install(Prompt* prompt)
{
    installed = prompt;
}
