#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "发送邮件服务器设置": the operator's own mailbox, checked, with the account
// and a server guessed from the address. The e-mail composer hands the kept
// settings over through Mail.ini (LoadFromExchangeFile) and reads them back
// from it when Accepted.
class TsmtpsetForm : public QDialog {
    Q_OBJECT
public:
    explicit TsmtpsetForm(QWidget* owner = nullptr);

    // Reset each time the dialog is shown; true after a successful "确定".
    bool Accepted = false;
    void LoadFromExchangeFile();

    QLineEdit* SMTPServer = nullptr;
    QLineEdit* SMTPPort = nullptr;
    QComboBox* cboAuthType = nullptr;
    QLineEdit* edtAccount = nullptr; // hidden: follows the address
    QLineEdit* edtPassword = nullptr;
    QLineEdit* edtEmail = nullptr;
    QComboBox* cboSecurity = nullptr; // 自动 / SSL/TLS / STARTTLS / 不加密
    QLineEdit* edtCaFile = nullptr;   // one more trusted certificate file
    QPushButton* btnCaFile = nullptr;
    QPushButton* Button1 = nullptr; // 确定
    QPushButton* Button2 = nullptr; // 取消

public Q_SLOTS:
    void Button1Click();
    void Button2Click();
    void edtEmailChange();
    void edtEmailEnter();
    void btnCaFileClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_accountLabel = nullptr;
};
