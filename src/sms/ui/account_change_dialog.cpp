#include "sms/ui/account_change_dialog.h"

#include "platform/prompt.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "sms/gateway_account.h"
#include "sms/ui/account_boxes.h"
#include "store/text_utils.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TggzhForm::TggzhForm(const QString& accountNumber, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ggzhForm"));
    setWindowTitle(QStringLiteral("更改短信账户"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    installHelpKey(this, QStringLiteral("account_change"));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    limitToAccountRecord(Edit1);
    Edit1Check = makeMobileCheckLabel(Edit1, this);
    Edit1->setText(accountNumber);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    makeAccountPasswordBox(Edit2);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    makeAccountPasswordBox(Edit3);
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* rows = new QGridLayout;
    addLabelledRow(rows, 0, QStringLiteral("手机账号"), Edit1);
    rows->addWidget(Edit1Check, 1, 1);
    addLabelledRow(rows, 2, QStringLiteral("登录密码"), Edit2);
    addLabelledRow(rows, 3, QStringLiteral("验证密码"), Edit3);
    layOutAccountDialog(this, rows, Button1, Button2);

    enterMovesFocus({Edit1, Edit2, Edit3}, Button1);
    connect(Button1, &QPushButton::clicked, this, guarded(this, &TggzhForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &TggzhForm::Button2Click));
    Edit1->setFocus();
}

QString TggzhForm::number() const
{
    return Edit1->text();
}

QString TggzhForm::password() const
{
    return Edit2->text();
}

void TggzhForm::Button1Click()
{
    for (QLineEdit* box : {Edit1, Edit2, Edit3})
        box->setText(trimBlanks(box->text()));
    QString problem;
    switch (checkLocalRecord(Edit1->text(), Edit2->text(), Edit3->text(), &problem)) {
    case LocalRecordVerdict::AskToForget:
        if (!Prompt::current().question(AccountMessage::ConfirmForgetAccount))
            return;
        break;
    case LocalRecordVerdict::Problem:
        Prompt::current().information(problem);
        return;
    case LocalRecordVerdict::Accept:
        break;
    }
    Accepted = true;
    accept();
}

void TggzhForm::Button2Click()
{
    Accepted = false;
    reject();
}
