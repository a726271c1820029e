#include "platform/ui/widget_prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {
// Right after a dialog closes the window manager may not have handed the
// focus back yet, so no window is active. A box without an owner is a window
// of its own, and when it closes Qt would count it as the last window and end
// the program (every other window belongs to the hidden login window): give
// it the topmost modal window then.
QWidget* owner()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return QApplication::activeModalWidget();
}

// Message texts use CR for a line break, as they always have.
QString shown(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString title()
{
    return QApplication::applicationDisplayName();
}
} // namespace

void WidgetPrompt::information(const QString& text)
{
    QMessageBox::information(owner(), title(), shown(text));
}

void WidgetPrompt::error(const QString& text)
{
    QMessageBox::critical(owner(), title(), shown(text));
}

bool WidgetPrompt::question(const QString& text)
{
    return QMessageBox::question(owner(), title(), shown(text), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

QString WidgetPrompt::qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
    return out.join(QStringLiteral(";;"));
}

QString WidgetPrompt::openFile(const FileDialogRequest& r)
{
    QFileDialog dialog(owner(), r.title, r.directory, qtFilter(r.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString(r.defaultSuffix).remove(QStringLiteral("*.")));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString WidgetPrompt::saveFile(const FileDialogRequest& r)
{
    QFileDialog dialog(owner(), r.title, r.directory, qtFilter(r.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString(r.defaultSuffix).remove(QStringLiteral("*.")));
    if (!r.fileName.isEmpty())
        dialog.selectFile(r.fileName);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}
