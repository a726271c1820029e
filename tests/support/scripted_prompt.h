#pragma once
#include "platform/prompt.h"

#include <QQueue>
#include <QStringList>

// A Prompt for tests: questions and file dialogs answer from queues, every
// text shown is recorded. A question with no queued answer is answered No and
// recorded in unanswered, so a test never blocks.
class ScriptedPrompt final : public Prompt {
public:
    enum class Kind { Information, Error, Question };
    struct Shown {
        Kind kind;
        QString text;
    };

    void information(const QString& text) override;
    void error(const QString& text) override;
    bool question(const QString& text) override;
    QString openFile(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;

    void answerQuestion(bool yes) { m_answers.enqueue(yes); }
    void answerOpenFile(const QString& path) { m_openFiles.enqueue(path); }
    void answerSaveFile(const QString& path) { m_saveFiles.enqueue(path); }

    QList<Shown> shown;
    QStringList unanswered;
    QList<FileDialogRequest> fileRequests;

    // All texts shown, in order, whatever their kind.
    QStringList texts() const;
    QString lastText() const;
    void clear();

private:
    QQueue<bool> m_answers;
    QQueue<QString> m_openFiles;
    QQueue<QString> m_saveFiles;
};
