#pragma once
#include "platform/ui/modal_runner.h"

#include <QDialog>
#include <QHash>
#include <QQueue>
#include <QStringList>

#include <functional>

// A ModalRunner for tests: instead of exec(), the dialog is shown (offscreen),
// the handler the test registered for its class fills it and presses its
// buttons, and the dialog's result is returned. Nested dialogs run the same
// way, in order. A dialog without a handler is rejected and recorded.
class TestModalRunner final : public ModalRunner {
public:
    using Handler = std::function<void(QDialog&)>;

    TestModalRunner();
    ~TestModalRunner() override;

    // Runs for every dialog of that class.
    void on(const QString& className, Handler handler);
    // Runs once, before any persistent handler; several queue up in order.
    void once(const QString& className, Handler handler);

    template <typename Dialog>
    void on(std::function<void(Dialog&)> handler)
    {
        on(QString::fromLatin1(Dialog::staticMetaObject.className()),
           [handler](QDialog& d) { handler(static_cast<Dialog&>(d)); });
    }
    template <typename Dialog>
    void once(std::function<void(Dialog&)> handler)
    {
        once(QString::fromLatin1(Dialog::staticMetaObject.className()),
             [handler](QDialog& d) { handler(static_cast<Dialog&>(d)); });
    }

    int run(QDialog& dialog) override;

    QStringList ran;       // class names, in the order they ran
    QStringList unhandled; // class names that had no handler

private:
    QHash<QString, Handler> m_handlers;
    QHash<QString, QQueue<Handler>> m_once;
};
