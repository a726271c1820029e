#pragma once
#include "mail/mail_message.h"
#include "mail/mail_settings.h"

#include <QString>

#include <functional>

// The SMTP dialogue through libcurl, run on the calling thread. Its steps are
// told as the status texts the composer translates ("Connecting to ...",
// "Connected.", "Authenticating", "SMTP is ready for message",
// "    Waiting for acceptance", "Message accepted", "Disconnecting.",
// "Disconnected."); a failure is told by a Chinese line of its own before
// "Disconnected.", which ends every attempt. Certificates are verified against
// the system's store and the extra trusted file of the settings.

struct SmtpAccount {
    QString host;
    int port = 25;
    bool login = false; // LOGIN authentication before sending
    QString user;
    QString password;
    Settings::MailSecurity security = Settings::MailSecurity::Auto;
    QString caFile;
};
SmtpAccount smtpAccountOf(const Settings::MailSettings& settings);

struct SmtpEvents {
    std::function<void(const QString& status)> status;
    std::function<void(qint64 done, qint64 total)> work;
};

// True when the server accepted the message.
bool sendMailMessage(const SmtpAccount& account, const OutgoingMail& mail, const SmtpEvents& events);
