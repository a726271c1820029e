#include "sms/ui/personal_send_progress.h"

#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

PersonalSendProgressBox::PersonalSendProgressBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("PersonalSendProgress"));
    setWindowTitle(QStringLiteral("个性化短信发送进度"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    installHelpKey(this, QStringLiteral("personal_send"));
    Label1 = new QLabel(PersonalSendText::Sending, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setRange(0, 1);
    Bar->setValue(0);
    Label1->setBuddy(Bar);
    StopButton = makeNonDefaultButton(this, "StopButton", QStringLiteral("停止"),
                                      QStringLiteral("已发出的请求会完成并记录，不再发出新的请求"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(StopButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Bar);
    layout->addLayout(buttons);
    resize(380, 120);
    connect(StopButton, &QPushButton::clicked, this, guarded(this, &PersonalSendProgressBox::stopPressed));
}

void PersonalSendProgressBox::starting(int total)
{
    Bar->setRange(0, std::max(1, total));
    progressed(0, total);
    setWindowModality(Qt::ApplicationModal);
    show();
    StopButton->setFocus();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PersonalSendProgressBox::progressed(int sent, int total)
{
    Bar->setValue(std::min(sent, Bar->maximum()));
    Label1->setText(m_stopRequested ? QStringLiteral("正在停止，等待已发出的请求完成……已发送%1条，共%2条").arg(sent).arg(total)
                                    : QStringLiteral("正在发送个性化短信……已发送%1条，共%2条").arg(sent).arg(total));
}

void PersonalSendProgressBox::stopPressed()
{
    m_stopRequested = true;
    StopButton->setEnabled(false);
    Label1->setText(QStringLiteral("正在停止，等待已发出的请求完成……"));
}

void PersonalSendProgressBox::reject()
{
    stopPressed();
}
