#include "sms/ui/register_dialog.h"

#include "platform/prompt.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "sms/gateway_account.h"
#include "sms/ui/account_boxes.h"
#include "sms/ui/chat_form.h"
#include "store/text_utils.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Tariff = QStringLiteral(
    "　短信资费:正常资费0.1元/条，若您推荐其他人注册短信账户，数量超过20，短信资费按9分/"
    "条计费。1次性充值超过200元，"
    "短信资费按9分/条计费，若推荐用户超过100人短信资费按8分/条计费。企业一次性充值1000元短信按8分/条计费。");

QLabel* note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::darkBlue);
    label->setPalette(palette);
    return label;
}
} // namespace

TzhsqForm::TzhsqForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("zhsqForm"));
    setWindowTitle(QStringLiteral("短信账户申请"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    installHelpKey(this, QStringLiteral("account_register"));

    Edit1 = makeBox("Edit1");
    limitToAccountRecord(Edit1);
    Edit2 = makeBox("Edit2");
    makeAccountPasswordBox(Edit2);
    Edit5 = makeBox("Edit5");
    makeAccountPasswordBox(Edit5);
    Edit3 = makeBox("Edit3");
    Edit4 = makeBox("Edit4");
    Edit6 = makeBox("Edit6");
    Edit1Check = makeMobileCheckLabel(Edit1, this);
    Button1 = new QPushButton(QStringLiteral("注册"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("退出"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* account = new QGridLayout;
    addLabelledRow(account, 0, QStringLiteral("手机账号"), Edit1);
    account->addWidget(note(QStringLiteral("请务必填写真实手机"), this), 0, 2);
    account->addWidget(Edit1Check, 1, 1, 1, 2);
    addLabelledRow(account, 2, QStringLiteral("登陆密码"), Edit2);
    addLabelledRow(account, 3, QStringLiteral("密码验证"), Edit5);

    auto* holder = new QGroupBox(QStringLiteral("若忘记密码后可根据此注册信息找回密码，请务必填写真实"), this);
    auto* holderRows = new QGridLayout(holder);
    addLabelledRow(holderRows, 0, QStringLiteral("申请人姓名"), Edit3);
    addLabelledRow(holderRows, 1, QStringLiteral("公司"), Edit4);
    addLabelledRow(holderRows, 2, QStringLiteral("请填写推荐使用人手机"), Edit6);
    holderRows->addWidget(note(QStringLiteral("对推荐人将计费优惠"), holder), 2, 2);

    auto* tariff = new QLabel(Tariff, this);
    tariff->setObjectName(QStringLiteral("TariffLabel"));
    tariff->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(account);
    layout->addWidget(holder);
    layout->addWidget(tariff);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    enterMovesFocus({Edit1, Edit2, Edit5, Edit3, Edit4, Edit6}, Button1);
    connect(Button1, &QPushButton::clicked, this, guarded(this, &TzhsqForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &TzhsqForm::Button2Click));
    Edit1->setFocus();
}

QLineEdit* TzhsqForm::makeBox(const char* name)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    upperCaseWhileTyping(box);
    return box;
}

QString TzhsqForm::mobileNumber() const
{
    return Edit1->text();
}

QString TzhsqForm::password() const
{
    return Edit2->text();
}

void TzhsqForm::Button1Click()
{
    RegistrationEntry entry{Edit1->text(), Edit2->text(), Edit5->text(),
                            Edit3->text(), Edit4->text(), Edit6->text()};
    // No number is no referral of oneself: the number check below refuses it.
    if (!trimBlanks(entry.mobile).isEmpty() && isSelfReferral(entry) &&
        !Prompt::current().question(AccountMessage::SelfReferral))
        return;
    entry = trimmedRegistration(entry);
    Edit1->setText(entry.mobile);
    Edit2->setText(entry.password);
    Edit5->setText(entry.passwordAgain);
    Edit3->setText(entry.name);
    Edit4->setText(entry.company);
    const QString problem = registrationProblem(entry);
    if (!problem.isEmpty()) {
        Prompt::current().information(problem);
        return;
    }
    GatewayStepResult registered;
    {
        StatusWindowGateway gateway(this);
        registered = registerAccount(entry, gateway);
    }
    if (!registered.succeeded) {
        Prompt::current().information(registered.message);
        return;
    }
    Accepted = true;
    accept();
}

void TzhsqForm::Button2Click()
{
    Accepted = false;
    reject();
}
