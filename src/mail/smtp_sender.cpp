/*
 * Sends one message with curl's blocking easy interface and turns what curl reports into status
 * texts and progress. sendMailMessage maps the security setting to a TLS mode and runs one
 * connection, with a second in the clear only under Auto. Each connection has its own Attempt,
 * which curl hands back to the debug and read callbacks. What they note there decides both the
 * second connection and the wording of a failure. The callbacks run inside curl_easy_perform, so a
 * slow receiver holds up the dialogue.
 */
#include "mail/smtp_sender.h"

#include "platform/app_error.h"

#include <QFile>

#include <curl/curl.h>

#include <memory>

namespace {
using Settings::MailSecurity;

// Held as a static inside sendMailMessage, so curl is initialised once, at the first send, even
// when two threads arrive together.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// There is no "TLS if possible" mode: curl either must encrypt or does not try, and the step down
// to the clear is left to sendMailMessage.
enum class Tls { Implicit, Required, Off };

// What one connection has seen of the dialogue.
struct Attempt {
    const SmtpEvents* events = nullptr;
    MailSource* source = nullptr;
    bool quietConnect = false; // a second connection of the same send: its steps were told
    bool connected = false;
    bool ehloSeen = false;
    bool startTlsOffered = false;
    bool dataSent = false;
    // Overwritten by each line the server sends, so after a refusal it normally holds the server's
    // own reason.
    QString lastReply;
    // Carries the text of an AppError past curl, since an exception must not travel through its C
    // frames.
    QString readProblem;

    void tell(const QString& text) const
    {
        if (events->status)
            events->status(text);
    }
};

// curl hands its trace to this function piece by piece. Only protocol lines are looked at, and the
// first one received shows that the server has answered.
int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* a = static_cast<Attempt*>(user);
    const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
    if (type == CURLINFO_HEADER_IN) {
        if (!a->connected) {
            a->connected = true;
            if (!a->quietConnect)
                a->tell(QStringLiteral("Connected."));
        }
        a->lastReply = line;
        // In a reply of several lines each line but the last has a hyphen after the code:
        // "250-SIZE" goes on, "250 HELP" ends it. Waiting for the space means the whole list of
        // extensions has been seen. The size test comes first because a bare "250" has no
        // character at index 3.
        if (line.startsWith(QStringLiteral("250")) && !a->ehloSeen && line.size() > 4 && line.at(3) == u' ')
            a->ehloSeen = true;
        // Skipping four characters drops the code and its separator, so "250-STARTTLS" and "250
        // STARTTLS" both match.
        if (line.startsWith(QStringLiteral("250")) && line.mid(4).trimmed().compare(QStringLiteral("STARTTLS"),
                                                                                     Qt::CaseInsensitive) == 0)
            a->startTlsOffered = true;
        // 354 is the server's answer to DATA: the message text may follow.
        if (line.startsWith(QStringLiteral("354")))
            a->tell(QStringLiteral("SMTP is ready for message"));
    } else if (type == CURLINFO_HEADER_OUT) {
        if (line.startsWith(QStringLiteral("AUTH"), Qt::CaseInsensitive))
            a->tell(QStringLiteral("Authenticating"));
    }
    return 0;
}

size_t onRead(char* buffer, size_t size, size_t count, void* user)
{
    auto* a = static_cast<Attempt*>(user);
    qsizetype n = 0;
    try {
        n = a->source->read(buffer, qsizetype(size * count));
    } catch (const AppError& e) {
        a->readProblem = e.text();
        // Makes curl_easy_perform return CURLE_ABORTED_BY_CALLBACK, for which failureLine gives
        // the kept text.
        return CURL_READFUNC_ABORT;
    }
    if (a->events->work)
        a->events->work(a->source->done(), a->source->total());
    // A read of zero bytes tells curl that the message is complete. The flag keeps the text from
    // being told twice if curl asks again.
    if (n == 0 && !a->dataSent) {
        a->dataSent = true;
        a->tell(QStringLiteral("    Waiting for acceptance"));
    }
    return size_t(n);
}

// The system's trusted certificates with the operator's extra file: curl
// takes one bundle, so both go into one.
QByteArray trustedBundle(CURL* curl, const QString& extraFile)
{
    QByteArray bundle;
    char* defaultFile = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &defaultFile) == CURLE_OK && defaultFile) {
        // The added newline keeps the last certificate of the system file from running into the
        // first line of the extra one.
        QFile system(QString::fromLocal8Bit(defaultFile));
        if (system.open(QIODevice::ReadOnly))
            bundle = system.readAll() + '\n';
    }
    QFile extra(extraFile);
    // A configured file that cannot be read stops the send; going on without it would end in a
    // less clear certificate error.
    if (!extra.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取信任的证书文件：") + extraFile);
    return bundle + extra.readAll();
}

QString failureLine(CURLcode code, const char* errorText, const Attempt& a)
{
    // curl may leave the buffer empty, and then the general text of the code stands in. Refusals
    // by the server quote its last reply; network and certificate failures quote curl's detail.
    const QString detail = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    const QString reply = a.lastReply.isEmpty() ? detail : a.lastReply;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("无法连接发送邮件服务器：") + detail;
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("邮件服务器没有回应（超时）：") + detail;
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("邮件服务器拒绝登录，请检查邮箱账户和密码（授权码）：") + reply;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return QStringLiteral("邮件服务器的证书未通过验证，邮件没有发送：") + detail;
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("无法建立加密连接：") + detail;
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("邮件服务器不接受加密连接(STARTTLS)，为保护密码邮件没有发送：") + reply;
    case CURLE_ABORTED_BY_CALLBACK:
        if (!a.readProblem.isEmpty())
            return a.readProblem;
        break;
    default:
        break;
    }
    return QStringLiteral("邮件发送失败：") + reply;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// One connection. Returns the curl outcome; the attempt says what was seen.
CURLcode runAttempt(const SmtpAccount& account, const OutgoingMail& mail, Tls tls, Attempt& a, QString* failure)
{
    // The handle is released on every return, the early ones included.
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        *failure = QStringLiteral("邮件发送失败：无法初始化网络连接");
        return CURLE_FAILED_INIT;
    }
    CURL* c = curl.get();
    const QByteArray scheme = tls == Tls::Implicit ? "smtps://" : "smtp://";
    // An IPv6 address stands in brackets in a URL.
    const QByteArray host = account.host.contains(u':') ? '[' + account.host.toUtf8() + ']' : account.host.toUtf8();
    const QByteArray url = scheme + host + ':' + QByteArray::number(account.port);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_ALL makes curl fail with CURLE_USE_SSL_FAILED before any login when STARTTLS
    // cannot be had. The second connection under Auto depends on that code.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(tls == Tls::Off ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Declared outside the block because CURL_BLOB_NOCOPY leaves curl reading this memory during
    // the transfer.
    QByteArray bundle;
    if (!account.caFile.trimmed().isEmpty()) {
        try {
            bundle = trustedBundle(c, account.caFile.trimmed());
        } catch (const AppError& e) {
            *failure = e.text();
            return CURLE_SSL_CACERT_BADFILE;
        }
        curl_blob blob{bundle.data(), size_t(bundle.size()), CURL_BLOB_NOCOPY};
        curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
    }
    const QByteArray user = account.user.toUtf8();
    const QByteArray password = account.password.toUtf8();
    // Without a user name curl does not authenticate at all, so these options are left unset when
    // no login is wanted.
    if (account.login) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    const QByteArray from = '<' + mail.from.toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    std::unique_ptr<curl_slist, SlistDeleter> recipients;
    for (const QString& to : mail.to) {
        const QByteArray r = '<' + to.toUtf8() + '>';
        // Appending returns the head of the list, so ownership is let go for the call and taken
        // back from its result. curl does not copy the list, which must therefore outlive the
        // transfer.
        recipients.reset(curl_slist_append(recipients.release(), r.constData()));
    }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(c, CURLOPT_READDATA, &a);
    // Without verbose mode curl does not call onDebug, and the connection flags and most status
    // texts would be missing.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &a);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stops answering ends the send instead of hanging it.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 120L);
    // Keeps curl from using signals for its timeouts, which do not suit a send on a worker thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK)
        *failure = failureLine(code, errorText, a);
    return code;
}
} // namespace

SmtpAccount smtpAccountOf(const Settings::MailSettings& s)
{
    SmtpAccount a;
    a.host = s.server.trimmed();
    // The port text becomes a number here, with 25 for anything unusable.
    a.port = Settings::mailPortOf(s.port);
    a.login = s.authenticationType == 1;
    a.user = s.account;
    a.password = s.password;
    a.security = s.security;
    a.caFile = s.caFile;
    return a;
}

bool sendMailMessage(const SmtpAccount& account, const OutgoingMail& mail, const SmtpEvents& events)
{
    static CurlGlobal global;
    const auto tell = [&](const QString& text) {
        if (events.status)
            events.status(text);
    };
    tell(QStringLiteral(" Sending Message: ") + mail.subject);

    Tls tls = Tls::Required;
    switch (account.security) {
    case MailSecurity::Smtps:
        tls = Tls::Implicit;
        break;
    case MailSecurity::StartTls:
        tls = Tls::Required;
        break;
    case MailSecurity::None:
        tls = Tls::Off;
        break;
    case MailSecurity::Auto:
        // Under Auto port 465 starts with TLS, while 25 or 587 must upgrade with STARTTLS at
        // first.
        tls = account.port == 465 ? Tls::Implicit : Tls::Required;
        break;
    }

    bool accepted = false;
    bool connected = false;
    QString failure;
    try {
        // Built inside the try block so that an AppError raised here also ends as a failure line.
        MailSource source(mail);
        tell(QStringLiteral("Connecting to ") + account.host + u':' + QString::number(account.port));
        Attempt a;
        a.events = &events;
        a.source = &source;
        CURLcode code = runAttempt(account, mail, tls, a, &failure);
        // Auto: a server that offers no STARTTLS at all is spoken to in the
        // clear; one that offers it and then fails it is not.
        if (code == CURLE_USE_SSL_FAILED && account.security == MailSecurity::Auto && tls == Tls::Required &&
            a.ehloSeen && !a.startTlsOffered) {
            // The new connection gets a source that starts at the first byte and an Attempt with
            // fresh flags.
            MailSource again(mail);
            Attempt plain;
            plain.events = &events;
            plain.source = &again;
            plain.quietConnect = true;
            failure.clear();
            code = runAttempt(account, mail, Tls::Off, plain, &failure);
            // Either connection counts, so "Disconnecting." is told if one of them reached the
            // server.
            a.connected = a.connected || plain.connected;
        }
        connected = a.connected;
        accepted = code == CURLE_OK;
    } catch (const AppError& e) {
        failure = e.text();
    }
    if (accepted)
        tell(QStringLiteral("Message accepted"));
    else
        tell(failure);
    if (connected)
        tell(QStringLiteral("Disconnecting."));
    tell(QStringLiteral("Disconnected."));
    return accepted;
}
