#include "app/prompt_log.h"

#include <QFile>

void PromptLog::append(const char* kind, const QString& text)
{
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(QByteArray(kind) + ": " + text.toUtf8() + '\n');
}

void PromptLog::information(const QString& text)
{
    append("information", text);
}

void PromptLog::error(const QString& text)
{
    append("error", text);
}

bool PromptLog::question(const QString& text)
{
    append("question", text);
    return false;
}

QString PromptLog::openFile(const FileDialogRequest& request)
{
    append("open-file", request.directory);
    return QString();
}

QString PromptLog::saveFile(const FileDialogRequest& request)
{
    append("save-file", request.directory);
    return QString();
}
