#include "contacts/ui/phrase_dialog.h"

#include "build_settings.h"
#include "contacts/phrases.h"
#include "platform/desktop.h"
#include "platform/prompt.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "store/column_widths.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TbzbjForm::TbzbjForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("bzbjForm"));
    setWindowTitle(QStringLiteral("编辑常用备注"));
    installHelpKey(this, QStringLiteral("phrase_edit"));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(columnWidth("ksmsbz", "fl"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setTabChangesFocus(true);
    Memo1->setMinimumSize(360, 110);
    // The phrase box takes a longer text, pasted as a whole, so that "确定"
    // can say it is too long instead of cutting it short unseen.
    nameBox(Memo1, QStringLiteral("常用语"));
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("搜索"), this);
    Button3->setObjectName(QStringLiteral("Button3"));

    auto* grid = new QGridLayout;
    addLabelledRow(grid, 0, QStringLiteral("分类"), Edit1);
    grid->addWidget(Memo1, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    Edit1->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, guarded(this, &TbzbjForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &TbzbjForm::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &TbzbjForm::Button3Click));
    Edit1->setFocus();
}

QString TbzbjForm::category() const
{
    return Edit1->text();
}

QString TbzbjForm::content() const
{
    return Memo1->toPlainText();
}

void TbzbjForm::setPhrase(const QString& category, const QString& content)
{
    Edit1->setText(category);
    Memo1->setPlainText(content);
}

void TbzbjForm::Button1Click()
{
    const QString refusal = phraseRefusal(content());
    if (!refusal.isEmpty()) {
        Prompt::current().information(refusal);
        Memo1->setFocus();
        return;
    }
    accept();
}

void TbzbjForm::Button2Click()
{
    reject();
}

void TbzbjForm::Button3Click()
{
    Desktop::current().openUrl(QString::fromUtf8(BuildSettings::SearchUrl));
}

bool TbzbjForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && isEnterPress(event)) {
        Memo1->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
