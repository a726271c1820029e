#include "mail/ui/smtp_settings_dialog.h"

#include "mail/mail_composer_logic.h"
#include "mail/mail_settings.h"
#include "platform/prompt.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guarded.h"
#include "platform/ui/help_key.h"
#include "platform/ui/input_boxes.h"
#include "store/column_widths.h"
#include "store/text_checks.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using Settings::MailSecurity;
// The choices of 加密方式, in the order of the list.
const MailSecurity SecurityChoices[] = {MailSecurity::Auto, MailSecurity::Smtps, MailSecurity::StartTls,
                                        MailSecurity::None};

QLineEdit* makeBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(columnWidth("Ksmsconfig", "value"));
    return box;
}

void setTextColour(QLineEdit* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
}
} // namespace

TsmtpsetForm::TsmtpsetForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("smtpsetForm"));
    setWindowTitle(MailText::SettingsTitle);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    installHelpKey(this, QStringLiteral("smtp_settings"));

    edtEmail = makeBox(this, "edtEmail");
    edtPassword = makeBox(this, "edtPassword");
    makePasswordBox(edtPassword, (columnWidth("Ksmsconfig", "value") - 2) / 2);
    SMTPServer = makeBox(this, "SMTPServer");
    SMTPPort = makeBox(this, "SMTPPort");
    SMTPPort->setText(QStringLiteral("25"));
    cboAuthType = new QComboBox(this);
    cboAuthType->setObjectName(QStringLiteral("cboAuthType"));
    cboAuthType->addItems({QStringLiteral("简单登录"), QStringLiteral("身份验证")});
    cboAuthType->setCurrentIndex(1);
    edtAccount = makeBox(this, "edtAccount");
    cboSecurity = new QComboBox(this);
    cboSecurity->setObjectName(QStringLiteral("cboSecurity"));
    cboSecurity->addItems({QStringLiteral("自动"), QStringLiteral("SSL/TLS"), QStringLiteral("STARTTLS"),
                           QStringLiteral("不加密")});
    cboSecurity->setToolTip(QStringLiteral("自动：端口465用SSL/TLS，其它端口在服务器支持时用STARTTLS加密"));
    edtCaFile = makeBox(this, "edtCaFile");
    edtCaFile->setToolTip(QStringLiteral("单位自建邮件服务器使用自己的证书时，在此指定该证书文件"));
    btnCaFile = makeNonDefaultButton(this, "btnCaFile", QStringLiteral("浏览..."));

    auto* grid = new QGridLayout;
    addLabelledRow(grid, 0, QStringLiteral("自己的电子邮件地址"), edtEmail);
    addLabelledRow(grid, 1, QStringLiteral("密码"), edtPassword);
    addLabelledRow(grid, 2, QStringLiteral("发送邮件服务器SMTP"), SMTPServer);
    addLabelledRow(grid, 3, QStringLiteral("服务器端口号"), SMTPPort);
    addLabelledRow(grid, 4, QStringLiteral("身份验证类型:"), cboAuthType);
    m_accountLabel = addLabelledRow(grid, 5, QStringLiteral("账户名"), edtAccount);
    addLabelledRow(grid, 6, QStringLiteral("加密方式"), cboSecurity);
    addLabelledRow(grid, 7, QStringLiteral("信任的证书文件"), edtCaFile);
    grid->addWidget(btnCaFile, 7, 2);
    // The account follows the address and is not shown.
    edtAccount->hide();
    m_accountLabel->hide();

    auto* tip = new QLabel(QStringLiteral("提示：一般邮件服务器SMTP设置一般为SMTP.网站.COM\n"
                                          "如：smtp.qq.com、smtp.163.com、smtp.126.com、smtp.sina.com、smtp.aliyun.com\n"
                                          "具体设置根据你使用的邮箱网页对SMTP的设置说明。\n"
                                          "端口号一般均为25，身份验证一般都要求发送邮件时\n"
                                          "身份验证。"),
                           this);
    tip->setObjectName(QStringLiteral("TipLabel"));

    Button1 = makeButton(this, "Button1", QStringLiteral("确定"));
    Button2 = makeNonDefaultButton(this, "Button2", QStringLiteral("取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(tip);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Button1->setAutoDefault(true);
    enterMovesFocus({edtPassword, SMTPServer}, Button1);
    connect(Button1, &QPushButton::clicked, this, guarded(this, &TsmtpsetForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(this, &TsmtpsetForm::Button2Click));
    connect(btnCaFile, &QPushButton::clicked, this, guarded(this, &TsmtpsetForm::btnCaFileClick));
    connect(edtEmail, &QLineEdit::textChanged, this, guarded(this, &TsmtpsetForm::edtEmailChange));
    connect(edtEmail, &QLineEdit::returnPressed, this, guarded(this, &TsmtpsetForm::edtEmailEnter));

    LoadFromExchangeFile();
    edtEmail->setFocus();
}

void TsmtpsetForm::LoadFromExchangeFile()
{
    Settings::MailHandOver boxes;
    boxes.serverName = SMTPServer->text();
    boxes.serverUser = edtAccount->text();
    boxes.serverPassword = edtPassword->text();
    boxes.personalEmail = edtEmail->text();
    boxes.caFile = edtCaFile->text();
    const Settings::MailHandOver v = Settings::readMailHandOver(boxes);
    SMTPServer->setText(v.serverName);
    SMTPPort->setText(v.serverPort);
    edtAccount->setText(v.serverUser);
    edtPassword->setText(v.serverPassword);
    cboAuthType->setCurrentIndex(v.authenticationType == 0 ? 0 : 1);
    for (int i = 0; i < 4; ++i)
        if (SecurityChoices[i] == v.security)
            cboSecurity->setCurrentIndex(i);
    edtCaFile->setText(v.caFile);
    // Last, so that the account follows the address.
    edtEmail->setText(v.personalEmail);
    edtEmailChange();
}

void TsmtpsetForm::showEvent(QShowEvent* event)
{
    Accepted = false;
    QDialog::showEvent(event);
}

void TsmtpsetForm::edtEmailChange()
{
    const bool valid = IsValidEmail(edtEmail->text());
    setTextColour(edtEmail, valid ? Qt::black : Qt::red);
    if (valid)
        edtAccount->setText(accountOfAddress(edtEmail->text()));
}

void TsmtpsetForm::edtEmailEnter()
{
    if (!IsValidEmail(edtEmail->text()))
        return;
    edtPassword->setFocus();
    SMTPServer->setText(suggestedServer(edtEmail->text()));
}

void TsmtpsetForm::btnCaFileClick()
{
    FileDialogRequest request;
    request.title = QStringLiteral("选择信任的证书文件");
    request.filter = QStringLiteral("证书文件 (*.pem *.crt *.cer)|*.pem;*.crt;*.cer|所有文件|*");
    const QString path = Prompt::current().openFile(request);
    if (!path.isEmpty())
        edtCaFile->setText(path);
}

void TsmtpsetForm::Button1Click()
{
    switch (checkMailboxBoxes(edtEmail->text(), edtPassword->text(), SMTPServer->text())) {
    case SettingsStop::BadAddress:
        Prompt::current().information(MailText::BadOwnAddress);
        edtEmail->setFocus();
        return;
    case SettingsStop::NoPassword:
        edtPassword->setFocus();
        Prompt::current().information(MailText::NoPassword);
        return;
    case SettingsStop::NoServer:
        SMTPServer->setFocus();
        Prompt::current().information(MailText::NoServer);
        SMTPServer->setText(suggestedServer(edtEmail->text()));
        SMTPServer->selectAll();
        return;
    case SettingsStop::Accepted:
        break;
    }
    Settings::MailHandOver v;
    v.serverName = SMTPServer->text();
    v.serverPort = SMTPPort->text();
    v.serverUser = edtAccount->text();
    v.serverPassword = edtPassword->text();
    v.personalEmail = edtEmail->text();
    v.authenticationType = cboAuthType->currentIndex();
    v.security = SecurityChoices[std::max(0, cboSecurity->currentIndex())];
    v.caFile = edtCaFile->text();
    Settings::writeMailHandOver(v);
    Accepted = true;
    accept();
}

void TsmtpsetForm::Button2Click()
{
    reject();
}
