#include "sms/ui/chat_form.h"

#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TChatForm::TChatForm(QWidget* owner, GatewayEndpoint endpoint, ExchangeLimits limits)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_endpoint(std::move(endpoint)),
      m_limits(limits)
{
    setObjectName(QStringLiteral("TChatForm"));
    setWindowTitle(QStringLiteral("电信服务器连接中...."));
    installHelpKey(this, QStringLiteral("gateway_status"));
    // Shown without exec(), yet the other windows must stay locked while it waits.
    setWindowModality(Qt::ApplicationModal);

    jd = new QLabel(QStringLiteral("正在上传数据中请等待...."), this);
    jd->setObjectName(QStringLiteral("jd"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    CancelButton = makeNonDefaultButton(this, "CancelButton", QStringLiteral("取消等待"),
                                        QStringLiteral("不再等待电信服务器的回答；已发出的请求可能已被执行"));
    connect(CancelButton, &QPushButton::clicked, this, guarded([this] { m_cancel.cancel(); }));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(jd);
    layout->addWidget(ProgressBar1);
    layout->addWidget(CancelButton, 0, Qt::AlignRight);
    resize(360, 110);
}

// Esc and the window manager's close stop the wait like the button; the window
// itself stays until the caller is done with it.
void TChatForm::reject()
{
    if (m_running)
        m_cancel.cancel();
    else
        QDialog::reject();
}

void TChatForm::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        m_cancel.cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TChatForm::showProgress(const QString& status, int percent)
{
    jd->setText(status);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(percent);
}

void TChatForm::run(ClientCall operation)
{
    GatewayClient client(m_endpoint, m_limits);
    client.fields = fields;
    client.setProgress([this](const QString& status, int percent) { showProgress(status, percent); });
    client.setCancel(&m_cancel);
    m_running = true;
    (client.*operation)();
    m_running = false;
    fields = client.fields;
    // A connection that broke under way closes the window; the caller still reads the fields.
    if (client.lastOutcome() == ExchangeResult::Outcome::ConnectionFailed)
        close();
}

void TChatForm::runOperation(Gateway::Operation operation)
{
    run(clientCallOf(operation));
}

void TChatForm::Button1Click()
{
    run(&GatewayClient::Register);
}
void TChatForm::Button2Click()
{
    run(&GatewayClient::SendMessages);
}
void TChatForm::Button3Click()
{
    run(&GatewayClient::UploadBook);
}
void TChatForm::Button4Click()
{
    run(&GatewayClient::GetAccountInfo);
}
void TChatForm::Button5Click()
{
    run(&GatewayClient::ChangeAccountInfo);
}
void TChatForm::Button7Click()
{
    run(&GatewayClient::DownloadBook);
}
void TChatForm::Button8Click()
{
    run(&GatewayClient::GetProgramVersion);
}
void TChatForm::fetchBook()
{
    run(&GatewayClient::fetchBook);
}

StatusWindowGateway::StatusWindowGateway(QWidget* owner, GatewayEndpoint endpoint)
    : m_owner(owner), m_endpoint(std::move(endpoint))
{
}

StatusWindowGateway::~StatusWindowGateway() = default;

GatewayFields StatusWindowGateway::run(Operation operation, const GatewayFields& inputs,
                                       const QString& waitingText)
{
    m_status.reset();
    m_status = std::make_unique<TChatForm>(m_owner, m_endpoint);
    m_status->fields = inputs;
    m_status->jd->setText(waitingText);
    m_status->show();
    QCoreApplication::processEvents();
    m_status->runOperation(operation);
    return m_status->fields;
}

void StatusWindowGateway::hideStatus()
{
    m_status.reset();
}

void StatusWindowGateway::pause(int milliseconds)
{
    QEventLoop wait;
    QTimer::singleShot(milliseconds, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}
