/*
 * Lets the operator back up the data file, restore it from a backup or open the list of backups.
 * Button1Click and Button2Click hand the file work to backUpDataFile and restoreDataFile and turn
 * an AppError into a message box; Button4Click runs the manager window modally on top of this one.
 * Apart from a declined restore question, a backup or restore attempt ends with the window closed,
 * so Restored is what tells the opener that the data was replaced.
 */
#include "exchange/ui/backup_window.h"

#include "exchange/backup.h"
#include "exchange/ui/backup_manager_window.h"
#include "platform/app_error.h"
#include "platform/prompt.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/modal_runner.h"

#include <QDir>
#include <QGridLayout>
#include <QPushButton>

Tbackform::Tbackform(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("backform"));
    setWindowTitle(QStringLiteral("通讯录备份与恢复"));
    installHelpKey(this, QStringLiteral("backup"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Button1 =
        makeButton(this, "Button1", QStringLiteral("备份当前数据"), QStringLiteral("备份当前使用的数据文件"));
    Button2 = makeButton(this, "Button2", QStringLiteral("恢复数据"), QStringLiteral("从备份数据文件恢复数据"));
    Button4 = makeButton(this, "Button4", QStringLiteral("备份文件管理"), QStringLiteral("备份文件管理"));
    Button3 = makeButton(this, "Button3", QStringLiteral("取消退出"));
    for (QPushButton* button : {Button1, Button2, Button4, Button3})
        button->setMinimumHeight(40);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Button1, 0, 0);
    layout->addWidget(Button2, 0, 1);
    layout->addWidget(Button4, 1, 0);
    layout->addWidget(Button3, 1, 1);
    // The dialog keeps the size its layout asks for and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, guarded(this, &Tbackform::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &Tbackform::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &Tbackform::Button3Click));
    connect(Button4, &QPushButton::clicked, this, guarded(this, &Tbackform::Button4Click));
}

void Tbackform::Button1Click()
{
    try {
        const QString path = backUpDataFile();
        Prompt::current().information(QStringLiteral("数据文件成功备份到:") + QDir::toNativeSeparators(path));
    } catch (const AppError& e) {
        Prompt::current().error(e.text());
    }
    // Also reached after a failed backup, once its error has been shown.
    close();
}

void Tbackform::Button2Click()
{
    // Saying no returns before close(), so the window stays open. A cancelled file dialog, a
    // refused file, a failed restore and a finished one all reach the close() at the end.
    if (!Prompt::current().question(
            QStringLiteral("你确信要恢复青禾短信数据文件吗?\r"
                           "数据文件恢复后将导致你当前使用的所有数据恢复到该备份状态，包含密码\r"
                           "一般程序无问题请尽量不使用数据恢复")))
        return;
    FileDialogRequest request;
    request.title = windowTitle();
    request.directory = backupFolder();
    request.filter = QStringLiteral("mdb|*.mdb");
    request.defaultSuffix = QStringLiteral("*.mdb");
    const QString chosen = Prompt::current().openFile(request);
    if (!chosen.isEmpty()) {
        // Checked before anything is replaced: a refused file leaves the data as it is and
        // Restored false.
        if (!isRestorableBackup(chosen)) {
            Prompt::current().information(QStringLiteral("你选择恢复文件是无效备份文件"));
        } else {
            try {
                restoreDataFile(chosen);
                // Set only after restoreDataFile has returned without throwing, and before the
                // message, so the flag already holds while that box is open.
                Restored = true;
                Prompt::current().information(QStringLiteral("数据成功从备份文件恢复"));
            } catch (const AppError& e) {
                Prompt::current().error(e.text());
            }
        }
    }
    close();
}

void Tbackform::Button3Click()
{
    close();
}

void Tbackform::Button4Click()
{
    TbackglForm manager(this);
    runModal(manager);
}
