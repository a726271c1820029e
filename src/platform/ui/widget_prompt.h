#pragma once
#include "platform/prompt.h"

#include <QFileDialog>

#include <memory>

// Real message boxes and file dialogs, titled with the application's title.
class WidgetPrompt final : public Prompt {
public:
    void information(const QString& text) override;
    void error(const QString& text) override;
    bool question(const QString& text) override;
    QString openFile(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;

    // "desc|*.a|desc2|*.b" -> Qt's "desc (*.a);;desc2 (*.b)".
    static QString qtFilter(const QString& filter);
    // The file dialog as openFile and saveFile show it.
    static std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& request,
                                                       QFileDialog::AcceptMode mode, QWidget* parent = nullptr);
};
