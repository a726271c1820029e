/*
 * Runs one send on its own thread, passing the sender's callbacks on as signals and keeping the
 * verdict for accepted() once run() is through.
 */
#include "mail/sender_thread.h"

TSenderThread::TSenderThread(SmtpAccount account, OutgoingMail mail, QObject* parent)
    : QThread(parent), m_account(std::move(account)), m_mail(std::move(mail))
{
}

void TSenderThread::run()
{
    SmtpEvents events;
    events.status = [this](const QString& text) {
        m_lastStatus = text;
        Q_EMIT status(text);
    };
    events.work = [this](qint64 done, qint64 total) { Q_EMIT work(done, total); };
    m_accepted = sendMailMessage(m_account, m_mail, events);
}
