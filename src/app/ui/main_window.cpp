#include "app/ui/main_window.h"

#include "app/session_state.h"
#include "platform/prompt.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tsms_lxrForm::Tsms_lxrForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("sms_lxrForm"));
    setWindowTitle(QStringLiteral("青禾短信通单机版") + QStringLiteral("   欢迎:") + Session().OperatorName +
                   QStringLiteral("登录使用"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(windowTitle(), this));
    Button1 = new QPushButton(QStringLiteral("退出&Q"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("退出软件"));
    layout->addWidget(Button1);
    connect(Button1, &QPushButton::clicked, this, &Tsms_lxrForm::Button1Click);
}

void Tsms_lxrForm::Button1Click()
{
    if (Prompt::current().question(QStringLiteral("你确信要退出本软件吗?")))
        accept();
}
