/*
 * Runs a Python SMTP server as a child process for the life of the object. The constructor makes a
 * certificate when TLS is asked for, starts the script and takes the port from what it prints;
 * received() later reads the mails back from the folder the script was given. When the start fails
 * the port stays 0 and startOutput keeps the output read so far.
 */
#include "support/smtp_sink.h"

#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

SmtpSink::SmtpSink(const QString& folder, const Options& options) : m_folder(folder)
{
    QStringList arguments = {TestEnvironment::sourceDir() + QStringLiteral("/tools/smtp-sink/smtp_sink.py"),
                             QStringLiteral("--out"), folder + QStringLiteral("/mails")};
    if (options.tls != Tls::None) {
        QProcess openssl;
        // The key gets no passphrase, so the server can load it unattended. The address stands in
        // subjectAltName because TLS clients check the host against that.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                       folder + QStringLiteral("/key.pem"), QStringLiteral("-out"), caFile(),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            startOutput = QString::fromUtf8(openssl.readAllStandardError());
            return;
        }
        // The certificate is self-signed, so one file is both what the server presents and what
        // the client trusts.
        arguments << QStringLiteral("--tls")
                  << (options.tls == Tls::Smtps ? QStringLiteral("smtps") : QStringLiteral("starttls"))
                  << QStringLiteral("--cert") << caFile() << QStringLiteral("--key")
                  << folder + QStringLiteral("/key.pem");
    }
    if (!options.user.isEmpty())
        arguments << QStringLiteral("--user") << options.user << QStringLiteral("--password") << options.password;
    if (options.refuseStartTls)
        arguments << QStringLiteral("--refuse-starttls");
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    QByteArray out;
    // Output may arrive in pieces, so it is gathered until a line is complete. The wait also ends
    // when the process exits or stays silent for 15 seconds.
    while (!out.contains('\n') && m_process.waitForReadyRead(15000))
        out += m_process.readAllStandardOutput();
    startOutput = QString::fromUtf8(out) + QString::fromUtf8(m_process.readAllStandardError());
    const auto match = QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)")).match(startOutput);
    if (match.hasMatch())
        m_port = quint16(match.captured(1).toUInt());
}

SmtpSink::~SmtpSink()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
}

std::vector<SmtpSink::Received> SmtpSink::received() const
{
    std::vector<Received> mails;
    const QDir dir(m_folder + QStringLiteral("/mails"));
    for (const QString& name : dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        Received r;
        QFile eml(dir.filePath(name));
        if (eml.open(QIODevice::ReadOnly))
            r.bytes = eml.readAll();
        // The envelope lies beside the mail: chopped(4) drops ".eml", so 1.eml pairs with 1.json.
        // A file that cannot be opened leaves its field empty.
        QFile json(dir.filePath(name.chopped(4) + QStringLiteral(".json")));
        if (json.open(QIODevice::ReadOnly))
            r.envelope = QJsonDocument::fromJson(json.readAll()).object();
        mails.push_back(r);
    }
    return mails;
}
