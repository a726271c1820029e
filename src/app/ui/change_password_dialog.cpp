#include "app/ui/change_password_dialog.h"

#include "app/login.h"
#include "platform/prompt.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "store/column_widths.h"
#include "store/content_cipher.h"
#include "store/text_utils.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Txgmmform::Txgmmform(const QString& operatorName, const QString& storedPassword, QWidget* owner)
    : QDialog(owner), m_storedPassword(storedPassword)
{
    setObjectName(QStringLiteral("xgmmform"));
    setWindowTitle(QStringLiteral("修改密码"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    installHelpKey(this, QStringLiteral("change_password"));

    Edit1 = new QLineEdit(operatorName, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->hide();
    Edit2 = namedPasswordBox("Edit2");
    Edit3 = namedPasswordBox("Edit3");
    Edit4 = namedPasswordBox("Edit4");
    Button1 = new QPushButton(QStringLiteral("确定修改"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取消修改"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("原密码"), Edit2);
    form->addRow(QStringLiteral("新密码"), Edit3);
    form->addRow(QStringLiteral("在次确认密码"), Edit4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, guarded(this, &Txgmmform::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &Txgmmform::Button2Click));
}

QLineEdit* Txgmmform::namedPasswordBox(const char* name)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    // No longer than a password whose cipher fits kemploee.ksmzpass.
    makePasswordBox(box, longestPlainBytes(columnWidth("kemploee", "ksmzpass")));
    upperCaseWhileTyping(box);
    return box;
}

QString Txgmmform::NewPassword() const
{
    return Edit3->text();
}

void Txgmmform::Button1Click()
{
    for (QLineEdit* box : {Edit2, Edit3, Edit4})
        box->setText(foldedPasswordEntry(box->text()));
    const QString problem = passwordChangeProblem(m_storedPassword, Edit2->text(), Edit3->text(), Edit4->text());
    if (!problem.isEmpty()) {
        Prompt::current().information(problem);
        return;
    }
    Confirmed = true;
    accept();
}

void Txgmmform::Button2Click()
{
    Confirmed = false;
    reject();
}

bool Txgmmform::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        Edit2->setFocus(Qt::ActiveWindowFocusReason);
    return QDialog::event(event);
}
