#pragma once
#include "platform/prompt.h"

#include <QApplication>
#include <QWidget>

// Stands in front of the installed prompt while it lives and counts the boxes
// that come up while a gateway status window is still in sight: a caller must
// let its status go before it tells or asks the operator anything.
class StatusWindowWatch final : public Prompt {
public:
    StatusWindowWatch() : m_behind(&Prompt::current()) { Prompt::install(this); }
    ~StatusWindowWatch() override { Prompt::install(m_behind); }

    void information(const QString& text) override
    {
        look();
        m_behind->information(text);
    }
    void error(const QString& text) override
    {
        look();
        m_behind->error(text);
    }
    bool question(const QString& text) override
    {
        look();
        return m_behind->question(text);
    }
    QString openFile(const FileDialogRequest& request) override { return m_behind->openFile(request); }
    QString saveFile(const FileDialogRequest& request) override { return m_behind->saveFile(request); }

    int boxes = 0;
    int boxesOverStatus = 0;

private:
    void look()
    {
        ++boxes;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QStringLiteral("TChatForm")) {
                ++boxesOverStatus;
                return;
            }
    }

    Prompt* m_behind;
};
