/*
 * Shows the backups that listBackups gives and deletes one or all of them after a question. The
 * list is filled once, in the constructor, and the handlers take what to delete from the entries'
 * texts, so the list box is both the display and the data they work on.
 */
#include "exchange/ui/backup_manager_window.h"

#include "exchange/backup.h"
#include "platform/prompt.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TbackglForm::TbackglForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("backglForm"));
    setWindowTitle(QStringLiteral("备份文件管理"));
    installHelpKey(this, QStringLiteral("backup_manager"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* label = new QLabel(QStringLiteral("当前备份路径下的备份文件"), this);
    label->setObjectName(QStringLiteral("Label1"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // The texts go back to deleteBackup unchanged, so an entry must not be decorated for display.
    ListBox1->addItems(listBackups());
    label->setBuddy(ListBox1);
    Button1 = new QPushButton(QStringLiteral("删除备份"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("全部删除"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("退出"), this);
    Button3->setObjectName(QStringLiteral("Button3"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(ListBox1);
    layout->addLayout(buttons);
    setFixedSize(420, 320);

    connect(Button1, &QPushButton::clicked, this, guarded(this, &TbackglForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &TbackglForm::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &TbackglForm::Button3Click));
}

void TbackglForm::Button1Click()
{
    QListWidgetItem* item = ListBox1->currentItem();
    // An item can be current without being selected; asking for both keeps an entry that is not
    // highlighted from being deleted.
    if (!item || !item->isSelected()) {
        Prompt::current().information(QStringLiteral("没有要删除的备份文件"));
        return;
    }
    if (!Prompt::current().question(QStringLiteral("你确信要删除该备份数据吗?")))
        return;
    // A file that cannot be deleted stays on disk; its entry goes all the same.
    deleteBackup(item->text());
    // Deleting the item also takes it out of the list box, so its text has to be used before this.
    delete item;
}

void TbackglForm::Button2Click()
{
    if (!Prompt::current().question(QStringLiteral("你确信要删除所有备份数据吗?")))
        return;
    // The entries stay until the loop is done: removing them on the way would shift the indexes
    // and skip every second one.
    for (int i = 0; i < ListBox1->count(); ++i)
        deleteBackup(ListBox1->item(i)->text());
    ListBox1->clear();
}

void TbackglForm::Button3Click()
{
    close();
}
