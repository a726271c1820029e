/*
 * The dialog's class name selects a handler, which works on the shown dialog and returns before
 * run() does. Handlers therefore have to be registered before the code that opens the dialog is
 * called.
 */
#include "support/ui/test_modal_runner.h"

#include <QCoreApplication>

TestModalRunner::TestModalRunner()
{
    ModalRunner::install(this);
}

TestModalRunner::~TestModalRunner()
{
    ModalRunner::install(nullptr);
}

void TestModalRunner::on(const QString& className, Handler handler)
{
    m_handlers.insert(className, std::move(handler));
}

void TestModalRunner::once(const QString& className, Handler handler)
{
    m_once[className].enqueue(std::move(handler));
}

int TestModalRunner::run(QDialog& dialog)
{
    const QString name = QString::fromLatin1(dialog.metaObject()->className());
    ran << name;
    Handler handler;
    // Taken off the queue before it runs, so a nested dialog of the same class gets the next one.
    if (m_once.contains(name) && !m_once[name].isEmpty())
        handler = m_once[name].dequeue();
    else if (m_handlers.contains(name))
        handler = m_handlers.value(name);
    if (!handler) {
        unhandled << name;
        return QDialog::Rejected;
    }
    // A handler that neither accepts nor rejects thus counts as a cancel.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QCoreApplication::processEvents();
    handler(dialog);
    if (dialog.isVisible())
        dialog.hide();
    return dialog.result();
}
