/*
 * Texts and file requests are recorded before an answer is looked up, and answers come off the
 * front of a queue of their own kind. A test therefore queues its answers, in the order they will
 * be needed, before it runs the code that asks.
 */
#include "support/scripted_prompt.h"

void ScriptedPrompt::information(const QString& text)
{
    shown.append({Kind::Information, text});
}

void ScriptedPrompt::error(const QString& text)
{
    shown.append({Kind::Error, text});
}

bool ScriptedPrompt::question(const QString& text)
{
    shown.append({Kind::Question, text});
    if (m_answers.isEmpty()) {
        unanswered << text;
        return false;
    }
    return m_answers.dequeue();
}

QString ScriptedPrompt::openFile(const FileDialogRequest& request)
{
    fileRequests << request;
    // An empty queue gives a null QString, and unlike a question this leaves no entry in
    // unanswered.
    return m_openFiles.isEmpty() ? QString() : m_openFiles.dequeue();
}

QString ScriptedPrompt::saveFile(const FileDialogRequest& request)
{
    fileRequests << request;
    return m_saveFiles.isEmpty() ? QString() : m_saveFiles.dequeue();
}

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}

QString ScriptedPrompt::lastText() const
{
    return shown.isEmpty() ? QString() : shown.last().text;
}

void ScriptedPrompt::clear()
{
    shown.clear();
    unanswered.clear();
    fileRequests.clear();
    m_answers.clear();
    m_openFiles.clear();
    m_saveFiles.clear();
}
