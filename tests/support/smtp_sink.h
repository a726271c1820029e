#pragma once
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

// The local SMTP server (tools/smtp-sink, aiosmtpd) on a loopback port the
// system chooses, its mails kept in a folder; it ends with the object. With
// TLS it serves a certificate for 127.0.0.1 made with openssl when it starts,
// which caFile() names for the client to trust.
class SmtpSink {
public:
    enum class Tls { None, StartTls, Smtps };
    struct Options {
        Tls tls = Tls::None;
        QString user;     // LOGIN/PLAIN accepted for this account when given
        QString password;
        bool refuseStartTls = false;
    };
    SmtpSink(const QString& folder, const Options& options);
    ~SmtpSink();
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    quint16 port() const { return m_port; } // 0 when it did not start
    QString caFile() const { return m_folder + QStringLiteral("/cert.pem"); }
    QString startOutput;

    struct Received {
        QByteArray bytes;     // the message as received
        QJsonObject envelope; // from, to, login, mechanism, tls
    };
    std::vector<Received> received() const;

private:
    QString m_folder;
    QProcess m_process;
    quint16 m_port = 0;
};
