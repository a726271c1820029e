#pragma once
#include "mail/mail_composer_logic.h"
#include "mail/mail_settings.h"
#include "mail/sender_thread.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class SendListPanel;
class TSenderThread;
class TsmtpsetForm;

// "邮件发送窗体": one e-mail with attachments from the operator's own mailbox
// to a typed address and up to 15 list recipients. The SMTP dialogue runs on
// a TSenderThread; its status texts come back as Chinese lines in the status
// box, its work events move the title and the bar. The window cannot close
// while a send runs.
class TsmtpsendForm : public QDialog {
    Q_OBJECT
public:
    explicit TsmtpsendForm(QWidget* owner, const QString& operatorName);
    ~TsmtpsendForm() override;

    void LoadMailSettings();
    void SaveMailSettings();
    bool SettingsComplete();
    const Settings::MailSettings& heldSettings() const { return m_held; }
    // "邮件发送成功" or "邮件发送失败": the running or last send as far as told.
    const QString& SendResult() const { return m_run.SendResult(); }
    bool sending() const { return m_sender && !m_sender->isFinished(); }
    const QStringList& attachmentPaths() const { return m_attachmentPaths; }
    TsmtpsetForm* settingsDialog() const { return m_settings; }

    QLineEdit* Edit1 = nullptr;        // the sender address (disabled)
    QLineEdit* rcvSubject = nullptr;   // 接收邮件地址
    QLineEdit* Edit3 = nullptr;        // 联系人 found for it (disabled)
    QLineEdit* editSubject = nullptr;  // 邮件标题
    QLineEdit* Edit5 = nullptr;        // 邮件签署
    QPlainTextEdit* MemoBody = nullptr;
    SendListPanel* SendList = nullptr; // DBGrid1 and Edit9
    QListWidget* ListBox1 = nullptr;   // attachment names
    QPlainTextEdit* MemoServerStatus = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Button1 = nullptr; // 添加
    QPushButton* Button2 = nullptr; // 添加附件
    QPushButton* Button3 = nullptr; // 删除附件
    QPushButton* Button4 = nullptr; // 邮箱设置
    QPushButton* Button5 = nullptr; // 发送
    QPushButton* Button6 = nullptr; // 退出
    QPushButton* Button7 = nullptr; // 删除
    QPushButton* Button8 = nullptr; // 群组添加
    QPushButton* Button9 = nullptr; // 邮件发送记录

public Q_SLOTS:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void rcvSubjectChange();
    void SMTPStatus(const QString& text);
    void SMTPWork(qint64 done, qint64 total);

Q_SIGNALS:
    // A send has ended ("Disconnected" handled), whatever its outcome.
    void sendEnded();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void enableButtons(bool enabled);
    void showCount();
    void senderFinished();

    QString m_operatorName;
    Settings::MailSettings m_held;
    TsmtpsetForm* m_settings = nullptr;
    QStringList m_attachmentPaths; // the hidden list, in step with ListBox1
    QPointer<TSenderThread> m_sender;
    MailSendRun m_run;
    SentMail m_sending; // what goes on record when the server accepts it
    QString m_recordProblem;
};
