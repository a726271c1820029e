#include "sms/ui/account_window.h"

#include "build_settings.h"
#include "platform/desktop.h"
#include "platform/prompt.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "platform/ui/modal_runner.h"
#include "session/session_state.h"
#include "sms/ui/account_boxes.h"
#include "sms/ui/account_change_dialog.h"
#include "sms/ui/chat_form.h"
#include "sms/ui/gateway_password_dialog.h"
#include "sms/ui/register_dialog.h"
#include "store/text_utils.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString HelpText = QStringLiteral("已经有短信账户的，请点击【更改短信账户】输入原来使用的手机账号和密码；还"
                                        "没有短信账户的，请点击【注册短信账户】"
                                        "申请新的短信账户。");

QLineEdit* readOnlyBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    return box;
}
} // namespace

Tdxzhform::Tdxzhform(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("dxzhform"));
    setWindowTitle(QStringLiteral("青禾短信账号发送接口配置"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    installHelpKey(this, QStringLiteral("account"));

    Edit1 = readOnlyBox(this, "Edit1");
    Edit1->setEnabled(false);
    Edit2 = readOnlyBox(this, "Edit2");
    Edit2->setEchoMode(QLineEdit::Password);
    Edit2->hide();
    Edit5 = readOnlyBox(this, "Edit5");
    Edit3 = readOnlyBox(this, "Edit3");

    auto* boxes = new QGridLayout;
    addLabelledRow(boxes, 0, QStringLiteral("短信账号"), Edit1);
    addLabelledRow(boxes, 1, QStringLiteral("短信充值余额"), Edit5);
    boxes->addWidget(new QLabel(QStringLiteral("元"), this), 1, 2);
    addLabelledRow(boxes, 2, QStringLiteral("短信计费"), Edit3);
    boxes->addWidget(new QLabel(QStringLiteral("元/条"), this), 2, 2);
    auto* priceNote = new QLabel(QStringLiteral("注意计费标准从服务器获取，可能调整"), this);
    priceNote->setObjectName(QStringLiteral("PriceNote"));
    boxes->addWidget(priceNote, 3, 1, 1, 2);

    auto* help = new QLabel(HelpText, this);
    help->setObjectName(QStringLiteral("HelpText"));
    help->setWordWrap(true);

    Button1 = makeButton(this, "Button1", QStringLiteral("获取账户余额"),
                         QStringLiteral("从服务器获取当前账号的短信充值"));
    Button2 = makeButton(this, "Button2", QStringLiteral("注册短信账户"),
                         QStringLiteral("向服务器注册新短信账号，注意一部手机只能注册一个短信账号"));
    Button3 = makeButton(this, "Button3", QStringLiteral("短信账户充值"),
                         QStringLiteral("连接网页，对短信账号先付款后，由公司员工完成增加账号充值金额"));
    Button5 = makeButton(this, "Button5", QStringLiteral("账户密码找回服务"),
                         QStringLiteral("连接网页后，按要求提供找回服务器注册密码"));
    Button6 = makeButton(this, "Button6", QStringLiteral("更改短信服务器注册密码"),
                         QStringLiteral("更改服务器注册的账号登录密码"));
    Button7 = makeButton(this, "Button7", QStringLiteral("更改短信账户"),
                         QStringLiteral("更改本机数据库记忆的短信账户"));
    Button8 = makeButton(this, "Button8", QStringLiteral("删除短信账号"),
                         QStringLiteral("删除本地记忆的短信账号，服务器短信账号不删除"));
    Button4 = makeButton(this, "Button4", QStringLiteral("退出"));

    auto* buttons = new QGridLayout;
    QPushButton* const order[] = {Button1, Button2, Button3, Button5, Button6, Button7, Button8, Button4};
    for (int i = 0; i < 8; ++i)
        buttons->addWidget(order[i], i / 2, i % 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(help);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(Button1, &QPushButton::clicked, this, guarded(this, &Tdxzhform::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &Tdxzhform::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(this, &Tdxzhform::Button3Click));
    connect(Button4, &QPushButton::clicked, this, guarded(this, &Tdxzhform::Button4Click));
    connect(Button5, &QPushButton::clicked, this, guarded(this, &Tdxzhform::Button5Click));
    connect(Button6, &QPushButton::clicked, this, guarded(this, &Tdxzhform::Button6Click));
    connect(Button7, &QPushButton::clicked, this, guarded(this, &Tdxzhform::Button7Click));
    connect(Button8, &QPushButton::clicked, this, guarded(this, &Tdxzhform::Button8Click));

    showValues(loadAccountRecord());
    // Drawn in red for an operator who has no account yet, to show where to begin.
    if (isBlank(currentSession().GatewayAccount)) {
        QPalette palette = Button2->palette();
        palette.setColor(QPalette::ButtonText, Qt::red);
        Button2->setPalette(palette);
    }
    Button1->setFocus();
}

AccountValues Tdxzhform::values() const
{
    return {Edit1->text(), Edit2->text(), Edit5->text(), Edit3->text()};
}

void Tdxzhform::showValues(const AccountValues& values)
{
    Edit1->setText(values.number);
    Edit2->setText(values.password);
    Edit5->setText(values.balanceText);
    Edit3->setText(values.priceText);
}

void Tdxzhform::Button1Click()
{
    AccountValues shown = values();
    FetchResult result;
    {
        StatusWindowGateway gateway(this);
        result = fetchBalance(shown, gateway);
    }
    LastFetch = result;
    showValues(shown);
    if (!result.started || !Quiet)
        Prompt::current().information(result.message);
}

void Tdxzhform::Button2Click()
{
    if (!isBlank(Edit1->text())) {
        Prompt::current().information(AccountMessage::AlreadyRegistered);
        return;
    }
    QString number;
    QString password;
    {
        TzhsqForm registration(this);
        runModal(registration);
        if (!registration.Accepted)
            return;
        number = registration.mobileNumber();
        password = registration.password();
    }
    AccountValues shown = values();
    recordRegisteredAccount(shown, number, password);
    showValues(shown);
    Prompt::current().information(AccountMessage::Registered);
}

void Tdxzhform::openServicePage(const QString& message)
{
    Prompt::current().information(message);
    Desktop::current().openUrl(QString::fromUtf8(BuildSettings::ServiceUrl));
}

void Tdxzhform::Button3Click()
{
    openServicePage(AccountMessage::Recharge);
}

void Tdxzhform::Button4Click()
{
    close();
}

void Tdxzhform::Button5Click()
{
    openServicePage(AccountMessage::Recovery);
}

void Tdxzhform::Button6Click()
{
    if (isBlank(Edit1->text())) {
        Prompt::current().information(AccountMessage::NoAccountToChange);
        return;
    }
    QString password;
    {
        TggmmForm change(Edit1->text(), this);
        runModal(change);
        if (!change.Accepted)
            return;
        password = change.newPassword();
    }
    AccountValues shown = values();
    recordGatewayPassword(shown, password);
    showValues(shown);
}

void Tdxzhform::Button7Click()
{
    if (!isBlank(Edit1->text()) && !Prompt::current().question(AccountMessage::ConfirmChangeRecord))
        return;
    QString number;
    QString password;
    {
        TggzhForm change(Edit1->text(), this);
        runModal(change);
        if (!change.Accepted)
            return;
        number = change.number();
        password = change.password();
    }
    AccountValues shown = values();
    recordLocalAccount(shown, number, password);
    showValues(shown);
    if (Prompt::current().question(AccountMessage::FetchAfterChange))
        Button1Click();
}

void Tdxzhform::Button8Click()
{
    if (isBlank(Edit1->text()) || !Prompt::current().question(AccountMessage::ConfirmDeleteRecord))
        return;
    AccountValues shown = values();
    clearAccountRecord(shown);
    showValues(shown);
    Prompt::current().information(AccountMessage::Deleted);
}

AccountValues loadAccountIntoSession(QWidget* owner)
{
    const Tdxzhform window(owner);
    const AccountValues values = window.values();
    copyAccountIntoSession(values);
    return values;
}

AccountValues fetchBalanceQuietly(QWidget* owner, FetchResult* result)
{
    Tdxzhform window(owner);
    window.Quiet = true;
    window.Button1Click();
    if (result)
        *result = window.LastFetch;
    const AccountValues values = window.values();
    copyAccountIntoSession(values);
    return values;
}

AccountValues runAccountWindow(QWidget* owner)
{
    Tdxzhform window(owner);
    runModal(window);
    const AccountValues values = window.values();
    copyAccountIntoSession(values);
    return values;
}
