#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One e-mail as it goes to the server: standard MIME that any mail client
// shows, whatever the operator typed. The subject is sent as RFC 2047 encoded
// words, the body as HTML in UTF-8 with the operator's text escaped, the
// attachments in base64 with their names per RFC 2231.

struct OutgoingMail {
    QString from;
    QStringList to;
    QString subject;       // as typed, untrimmed
    QStringList htmlLines; // the body lines, ready as HTML
    QStringList attachments; // file paths, in the order they are attached
};

// The body lines as the composer builds them: the signature line (when it is
// not blank) made of the signature, ":" and "<br/>"; each line of the body
// followed by "<br/>"; last "<br/>", the product's name, a blank and its web
// page. rawBodyLines gives them as they stand (the body file has them so);
// htmlBodyLines the same with the operator's texts HTML-escaped, so that a "<"
// typed in the body shows as "<".
QStringList rawBodyLines(const QString& signature, const QStringList& bodyLines);
QStringList htmlBodyLines(const QString& signature, const QStringList& bodyLines);
// The vendor's product page named in the closing line.
QString productPageUrl();

// The body file every mail carries first, for a reader whose mail client
// garbles the HTML: in the temporary folder, GB18030 (read as GBK by a Chinese
// Windows), CRLF line ends.
QString bodyFileName();
QString bodyFilePath();
// Writes the lines, replacing an older file; throws AppError when it cannot.
void writeBodyFile(const QStringList& lines, const QString& path);

// An address or subject carrying a line break (or another control character)
// would add header lines of its own: such mail is refused, nothing sent.
bool hasControlCharacters(const QString& text);
// An address the mail may carry: passes IsValidEmail and holds nothing that
// would break the headers or the SMTP commands.
bool isSendableAddress(const QString& address);

// RFC 2047 encoded words ("=?UTF-8?B?...?="), folded between words; plain
// printable ASCII stays as it is.
QByteArray encodedHeaderText(const QString& text);
// The name parameters of an attachment: Content-Type's name and
// Content-Disposition's filename (RFC 2231 for anything but plain ASCII).
QByteArray attachmentHeaders(const QString& fileName, const QByteArray& contentType);

// The message text, made as the server reads it, so a 20 MB attachment never
// stands in memory whole or in base64. total() is known from the start (the
// files' sizes as they were then); read() hands out the next bytes.
class MailSource {
public:
    // Throws AppError when an attachment cannot be opened.
    explicit MailSource(const OutgoingMail& mail);
    ~MailSource();
    qint64 total() const { return m_total; }
    qint64 done() const { return m_done; }
    // Up to `size` bytes; 0 at the end. Throws AppError when a file cannot be read.
    qsizetype read(char* buffer, qsizetype size);
    // The whole message at once (tests, small mails).
    static QByteArray wholeMessage(const OutgoingMail& mail);

private:
    struct Part {
        QByteArray text;  // written as it stands
        QString filePath; // or a file in base64 lines
        qint64 fileSize = 0;
    };
    bool refill();

    std::vector<Part> m_parts;
    std::size_t m_next = 0;
    std::unique_ptr<QFile> m_file;
    QByteArray m_pending;
    qsizetype m_pendingAt = 0;
    qint64 m_total = 0;
    qint64 m_done = 0;
};

// The size of a file in 76-character base64 lines with CRLF.
qint64 base64LinesSize(qint64 bytes);
