#include "platform/ui/widget_prompt.h"

#include "platform/locale_formats.h"
#include "platform/ui/guarded.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QTreeView>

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

// Qt's file list writes sizes and dates in the machine's own language and
// calls a folder "Folder" whatever the translations say; the program shows
// them as its other windows do.
class ChineseFileColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() == 0)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        switch (index.column()) {
        case 1:
            return files->isDir(file) ? QString() : QLocale().formattedDataSize(files->size(file));
        case 2:
            if (files->isDir(file))
                return QStringLiteral("文件夹");
            break;
        case 3:
            return LocaleFormats::formatShortDateTime(files->lastModified(file));
        }
        return QIdentityProxyModel::data(index, role);
    }
};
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

std::unique_ptr<QFileDialog> WidgetPrompt::makeFileDialog(const FileDialogRequest& r, QFileDialog::AcceptMode mode,
                                                          QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent, r.title, r.directory, qtFilter(r.filter));
    // Qt's own dialog speaks the program's Chinese whatever the desktop's
    // language, and it can be told to show whole file names.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setProxyModel(new ChineseFileColumns(dialog.get()));
    dialog->setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen)
        dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(QString(r.defaultSuffix).remove(QStringLiteral("*.")));
    if (!r.fileName.isEmpty())
        dialog->selectFile(r.fileName);
    dialog->resize(760, 460);
    // Backup names are long (zaveve2026年12月14日备份.mdb) and differ only at the
    // end: the name column widens to the longest name of the folder shown.
    if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        if (auto* files = dialog->findChild<QFileSystemModel*>())
            QObject::connect(files, &QFileSystemModel::directoryLoaded, list,
                             guarded([list] { list->resizeColumnToContents(0); }));
    }
    return dialog;
}

QString WidgetPrompt::openFile(const FileDialogRequest& r)
{
    const auto dialog = makeFileDialog(r, QFileDialog::AcceptOpen, owner());
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
}

QString WidgetPrompt::saveFile(const FileDialogRequest& r)
{
    const auto dialog = makeFileDialog(r, QFileDialog::AcceptSave, owner());
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
}
