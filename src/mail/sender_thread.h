#pragma once
#include "mail/mail_message.h"
#include "mail/smtp_sender.h"

#include <QThread>

// The worker of one send: the whole SMTP dialogue runs here, and every status
// text and work event is handed to the thread that owns the receiver of its
// signals and handled there while the worker waits (connect them with
// Qt::BlockingQueuedConnection), in the order the dialogue produced them.
class TSenderThread : public QThread {
    Q_OBJECT
public:
    TSenderThread(SmtpAccount account, OutgoingMail mail, QObject* parent = nullptr);
    bool accepted() const { return m_accepted; }
    // The last status text handed over.
    const QString& lastStatus() const { return m_lastStatus; }

Q_SIGNALS:
    void status(const QString& text);
    void work(qint64 done, qint64 total);

protected:
    void run() override;

private:
    SmtpAccount m_account;
    OutgoingMail m_mail;
    QString m_lastStatus;
    bool m_accepted = false;
};
