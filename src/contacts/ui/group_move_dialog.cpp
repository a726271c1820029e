#include "contacts/ui/group_move_dialog.h"

#include "contacts/ui/group_picker.h"
#include "platform/prompt.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/modal_runner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString NotChosen = QStringLiteral("双击选择");

bool isChosen(const QString& text)
{
    return !text.isEmpty() && text != NotChosen;
}
} // namespace

Tcatemoveform::Tcatemoveform(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("catemoveform"));
    setWindowTitle(QStringLiteral("选择联系人移动分组"));
    installHelpKey(this, QStringLiteral("group_move"));

    auto* sourceLabel = new QLabel(QStringLiteral("原分组"), this);
    Edit1 = new QLineEdit(NotChosen, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    sourceLabel->setBuddy(Edit1);
    auto* targetLabel = new QLabel(QStringLiteral("移动到分组"), this);
    Edit2 = new QLineEdit(NotChosen, this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    targetLabel->setBuddy(Edit2);
    for (QLineEdit* edit : {Edit1, Edit2}) {
        edit->setReadOnly(true);
        edit->setMinimumWidth(240);
        edit->installEventFilter(this);
    }
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* grid = new QGridLayout;
    grid->addWidget(sourceLabel, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(targetLabel, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, guarded(this, &Tcatemoveform::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &Tcatemoveform::Button2Click));
}

QString Tcatemoveform::sourcePath() const
{
    return isChosen(Edit1->text()) ? Edit1->text() : QString();
}

QString Tcatemoveform::targetPath() const
{
    return isChosen(Edit2->text()) ? Edit2->text() : QString();
}

void Tcatemoveform::Button1Click()
{
    if (!isChosen(Edit1->text()) || !isChosen(Edit2->text())) {
        Prompt::current().information(QStringLiteral("请先选择分组"));
        return;
    }
    if (Edit1->text() == Edit2->text()) {
        Prompt::current().information(QStringLiteral("必须选择不同分组"));
        return;
    }
    accept();
}

void Tcatemoveform::Button2Click()
{
    reject();
}

void Tcatemoveform::chooseGroup(QLineEdit* field)
{
    if (const std::optional<QString> path = pickGroupPath(this))
        field->setText(*path);
}

bool Tcatemoveform::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 || watched == Edit2) {
        auto* field = static_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::MouseButtonDblClick) {
            chooseGroup(field);
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4) {
            chooseGroup(field);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
