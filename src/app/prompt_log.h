#pragma once
#include "platform/prompt.h"

// Answers the program's boxes when nobody is there to read them (scripted
// runs, process tests): every text is appended to a file, questions are
// answered No and file dialogs cancelled. main() installs it when the
// environment variable QINGHE_PROMPT_LOG names the file.
class PromptLog final : public Prompt {
public:
    explicit PromptLog(QString path) : m_path(std::move(path)) {}

    void information(const QString& text) override;
    void error(const QString& text) override;
    bool question(const QString& text) override;
    QString openFile(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;

private:
    // One line per box: "<kind>: <text>", written at once, since the program
    // may end the very next moment.
    void append(const char* kind, const QString& text);
    QString m_path;
};
