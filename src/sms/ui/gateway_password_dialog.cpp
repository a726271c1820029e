#include "sms/ui/gateway_password_dialog.h"

#include "platform/prompt.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "sms/gateway_account.h"
#include "sms/ui/account_boxes.h"
#include "sms/ui/chat_form.h"
#include "store/text_utils.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

TggmmForm::TggmmForm(const QString& accountNumber, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ggmmForm"));
    setWindowTitle(QStringLiteral("短信账户更改密码"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    installHelpKey(this, QStringLiteral("account_password"));

    Edit1 = new QLineEdit(accountNumber, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    for (QLineEdit* box : {Edit2, Edit3, Edit4})
        makeAccountPasswordBox(box);
    Button1 = new QPushButton(QStringLiteral("更改确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* rows = new QGridLayout;
    addLabelledRow(rows, 0, QStringLiteral("手机账号"), Edit1);
    addLabelledRow(rows, 1, QStringLiteral("原密码"), Edit2);
    addLabelledRow(rows, 2, QStringLiteral("更改后的密码"), Edit3);
    addLabelledRow(rows, 3, QStringLiteral("密码验证"), Edit4);
    layOutAccountDialog(this, rows, Button1, Button2);

    enterMovesFocus({Edit2, Edit3, Edit4}, Button1);
    connect(Button1, &QPushButton::clicked, this, guarded(this, &TggmmForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &TggmmForm::Button2Click));
    Edit2->setFocus();
}

QString TggmmForm::newPassword() const
{
    return Edit3->text();
}

void TggmmForm::Button1Click()
{
    for (QLineEdit* box : {Edit2, Edit3, Edit4})
        box->setText(trimBlanks(box->text()));
    const QString problem = gatewayPasswordChangeProblem(Edit2->text(), Edit3->text(), Edit4->text());
    if (!problem.isEmpty()) {
        Prompt::current().information(problem);
        return;
    }
    PasswordChangeResult result;
    {
        StatusWindowGateway gateway(this);
        result = changeGatewayPassword(Edit1->text(), Edit2->text(), Edit3->text(), gateway);
    }
    Prompt::current().information(result.message);
    if (!result.changeRan)
        return;
    Accepted = result.succeeded;
    if (Accepted)
        accept();
    else
        reject();
}

void TggmmForm::Button2Click()
{
    Accepted = false;
    reject();
}
