#pragma once
#include "sms/gateway.h"
#include "sms/gateway_client.h"
#include "sms/gateway_fields.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

// The status window of one gateway operation. A caller fills fields, sets jd
// to its waiting text, shows the window, lets it paint, calls the
// operation's handler and reads the outputs from fields. While the exchange runs the
// window keeps painting and moving its bar, and the rest of the program takes
// no input; "取消等待" (or Esc) stops waiting at once.
class TChatForm : public QDialog {
    Q_OBJECT
public:
    explicit TChatForm(QWidget* owner = nullptr, GatewayEndpoint endpoint = GatewayEndpoint::fromSettings(),
                       ExchangeLimits limits = {});

    // The operation's inputs before the handler runs, its outputs after.
    GatewayFields fields;
    QLabel* jd;
    QProgressBar* ProgressBar1;
    QPushButton* CancelButton;

    // The handler of the operation, by its name in the gateway interface.
    void runOperation(Gateway::Operation operation);

public Q_SLOTS:
    void Button1Click(); // register
    void Button2Click(); // send messages
    void Button3Click(); // upload the address book
    void Button4Click(); // account information
    void Button5Click(); // change account information
    void Button7Click(); // download the address book
    void Button8Click(); // newest program version
    // The download with its records left in fields.AnswerText (GatewayClient::fetchBook).
    void fetchBook();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void run(ClientCall operation);
    void showProgress(const QString& status, int percent);

    GatewayEndpoint m_endpoint;
    ExchangeLimits m_limits;
    ExchangeCancel m_cancel;
    bool m_running = false;
};

// The gateway as the windows reach it: each operation in a status window of
// its own, owned by the given window, which shows the waiting text and paints
// before the exchange starts. That window stays in sight until the next
// operation, hideStatus() or the end of this object: a caller that goes on to
// ask the operator something lets it go first. The pauses keep the windows
// painting but take no input.
class StatusWindowGateway final : public Gateway {
public:
    explicit StatusWindowGateway(QWidget* owner, GatewayEndpoint endpoint = GatewayEndpoint::fromSettings());
    ~StatusWindowGateway() override;

    GatewayFields run(Operation operation, const GatewayFields& inputs, const QString& waitingText) override;
    void hideStatus() override;
    void pause(int milliseconds) override;

private:
    QWidget* m_owner;
    GatewayEndpoint m_endpoint;
    std::unique_ptr<TChatForm> m_status;
};
