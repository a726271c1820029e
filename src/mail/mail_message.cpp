/*
 * Builds one e-mail as MIME text and hands it out piece by piece, encoding attachments only as
 * they are read. Helpers encode the subject and file names and produce the body lines, raw for the
 * body file or escaped for HTML. MailSource's constructor lays out text and file parts in sending
 * order and sums their encoded sizes. read() then copies from m_pending, which refill() loads from
 * the open file or the next part, once from front to back. Addresses enter the headers unencoded,
 * so they have to pass isSendableAddress beforehand.
 */
#include "mail/mail_message.h"

#include "build_settings.h"
#include "platform/app_error.h"
#include "platform/app_paths.h"
#include "platform/clock.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStringEncoder>
#include <QUuid>

namespace {
const QString LineBreak = QStringLiteral("<br/>");
// Raw bytes per base64 line of 76 characters.
constexpr qint64 LineBytes = 57;
// Raw bytes read from a file at a time: whole lines, about 64 KB.
constexpr qint64 ChunkBytes = LineBytes * 1150;

// Both public variants come through here, so the file and the HTML body differ only in escaping.
// An empty line still gives "<br/>", and the closing line is added even when there is no body.
QStringList bodyLines(const QString& signature, const QStringList& lines, QString (*escape)(const QString&))
{
    QStringList out;
    if (!isBlank(signature))
        out << escape(signature) + u':' + LineBreak;
    for (const QString& line : lines)
        out << escape(line) + LineBreak;
    out << LineBreak + QStringLiteral("青禾短信通发送邮件") + u' ' + escape(productPageUrl());
    return out;
}

QString asIs(const QString& text)
{
    return text;
}

QString htmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Tabs and line breaks count as not plain, and an empty text counts as plain.
bool isPlainAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

QByteArray base64Lines(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(base64LinesSize(bytes.size()));
    // Each slice of 57 bytes gives 76 characters; only the last one can be shorter and carry "="
    // padding. Empty input gives empty output, without a line end.
    for (qsizetype at = 0; at < bytes.size(); at += LineBytes)
        out += bytes.mid(at, LineBytes).toBase64() + "\r\n";
    return out;
}

// Bytes of whole UTF-8 characters, at most `limit` a piece.
std::vector<QByteArray> utf8Pieces(const QString& text, qsizetype limit)
{
    std::vector<QByteArray> pieces;
    QByteArray piece;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = 1;
        // A surrogate pair is converted as one character, because its halves have no valid UTF-8
        // form of their own.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            n = 2;
        const QByteArray c = text.mid(i, n).toUtf8();
        i += n - 1;
        // A character is never split, even if it is longer than the limit, so a limit of 1 gives
        // one character a piece. If the very first character is longer than the limit, an empty
        // piece precedes it, which adds nothing to the file name built from the pieces.
        if (piece.size() + c.size() > limit) {
            pieces.push_back(piece);
            piece.clear();
        }
        piece += c;
    }
    if (!piece.isEmpty())
        pieces.push_back(piece);
    return pieces;
}

QByteArray percentEncoded(const QByteArray& utf8)
{
    // Letters and digits also stay as they are. "*", "'" and "%" are not in the list and get
    // encoded, since they have a meaning of their own in RFC 2231 values.
    return utf8.toPercentEncoding(QByteArray("!#$&+-.^_`|~"));
}

QByteArray contentTypeOf(const QString& path)
{
    // Matched by name alone and tested first, because the extension would not tell the reader that
    // the text is GB18030.
    if (QFileInfo(path).fileName() == bodyFileName())
        return QByteArrayLiteral("text/plain; charset=\"GB18030\"");
    // Judged by the extension without opening the file; an unknown one falls back to the general
    // binary type.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QString name = type.isValid() && !type.isDefault() ? type.name() : QStringLiteral("application/octet-stream");
    return name.toLatin1();
}

QByteArray addressList(const QStringList& addresses)
{
    QByteArray out;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        // The blank after the line break marks a continuation line; without it the next address
        // would be read as a new header.
        if (i > 0)
            out += ",\r\n ";
        out += addresses.at(i).toUtf8();
    }
    return out;
}

QByteArray domainOf(const QString& address)
{
    const qsizetype at = address.indexOf(u'@');
    const QString domain = at >= 0 ? address.mid(at + 1) : QString();
    // Message-ID needs something after its "@", so an address without a domain falls back to
    // "localhost".
    return domain.isEmpty() ? QByteArrayLiteral("localhost") : domain.toUtf8();
}
} // namespace

QString productPageUrl()
{
    return QString::fromUtf8(BuildSettings::VendorUrl) + QStringLiteral("/sp/");
}

QStringList rawBodyLines(const QString& signature, const QStringList& lines)
{
    return bodyLines(signature, lines, asIs);
}

QStringList htmlBodyLines(const QString& signature, const QStringList& lines)
{
    return bodyLines(signature, lines, htmlEscaped);
}

QString bodyFileName()
{
    return QStringLiteral("邮件正文若有乱码请下载该文件查看.txt");
}

QString bodyFilePath()
{
    return AppPaths::tempFile(bodyFileName());
}

void writeBodyFile(const QStringList& lines, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QStringEncoder encoder("GB18030");
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += QByteArray(encoder.encode(line)) + "\r\n";
    // A new file renamed over the old one: a link planted in its place in a
    // shared temporary folder is replaced, never followed.
    QSaveFile file(path);
    // An encoder that Qt cannot provide is caught before the file is opened. The bytes take the
    // place of the old file only in commit(), so a failure before that leaves the earlier file as
    // it was.
    if (!encoder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !file.commit())
        throw AppError(QStringLiteral("邮件正文文件无法写入：%1\r邮件没有发送，请检查临时文件夹后重新发送")
                           .arg(QDir::toNativeSeparators(path)));
}

bool hasControlCharacters(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar(0x2028) || c == QChar(0x2029))
            return true;
    return false;
}

bool isSendableAddress(const QString& address)
{
    if (!IsValidEmail(address) || hasControlCharacters(address))
        return false;
    // A comma would split the address in the To header, and "<" or ">" would upset the brackets
    // around it in the SMTP commands.
    static const QString breaking = QStringLiteral("<>,;\"()[]\\ ");
    for (QChar c : address)
        if (breaking.contains(c))
            return false;
    return true;
}

QByteArray encodedHeaderText(const QString& text)
{
    // Plain text containing "=?" is encoded too, or a reader could take it for an encoded word.
    if (isPlainAscii(text) && !text.contains(QStringLiteral("=?")))
        return text.toLatin1();
    // 45 bytes give 60 base64 characters: each word stays within 75.
    QByteArray out;
    // Each word is decoded on its own, so a character must not be spread over two. A full word has
    // 60 characters of base64 and 12 of frame, 72 in all. Readers drop the blank space between
    // adjacent words, so folding adds none to the subject.
    for (const QByteArray& piece : utf8Pieces(text, 45)) {
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + piece.toBase64() + "?=";
    }
    return out;
}

QByteArray attachmentHeaders(const QString& fileName, const QByteArray& contentType)
{
    QByteArray out = "Content-Type: " + contentType + ";\r\n";
    // A quote or backslash would need escaping inside the quoted form, so such names take the
    // longer way below.
    if (isPlainAscii(fileName) && !fileName.contains(u'"') && !fileName.contains(u'\\')) {
        const QByteArray quoted = '"' + fileName.toLatin1() + '"';
        out += " name=" + quoted + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment;\r\n filename=" + quoted + "\r\n";
        return out;
    }
    // Older clients read the name from RFC 2047 words, newer ones from RFC 2231.
    out += " name=\"" + encodedHeaderText(fileName) + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment";
    int index = 0;
    QByteArray segment;
    const auto flush = [&] {
        // Segments are numbered from 0 as "filename*0*=", "filename*1*=", and only the first names
        // the character set.
        out += ";\r\n filename*" + QByteArray::number(index) + "*=" + (index == 0 ? "UTF-8''" : "") + segment;
        ++index;
        segment.clear();
    };
    for (const QByteArray& piece : utf8Pieces(fileName, 1)) {
        const QByteArray encoded = percentEncoded(piece);
        // Cutting between characters keeps each percent sequence whole. A Chinese character of
        // three bytes takes 9 places, so 6 of them (54) fit, and the seventh would make 63 and
        // starts a new segment.
        if (segment.size() + encoded.size() > 60)
            flush();
        segment += encoded;
    }
    if (!segment.isEmpty() || index == 0)
        flush();
    return out + "\r\n";
}

qint64 base64LinesSize(qint64 bytes)
{
    const qint64 full = bytes / LineBytes;
    const qint64 rest = bytes % LineBytes;
    // Must agree exactly with what base64Lines writes, as total() rests on it. For 100 bytes: one
    // full line of 78, then 43 bytes give 60 characters and a line end, 140 in all.
    return full * 78 + (rest > 0 ? (rest + 2) / 3 * 4 + 2 : 0);
}

MailSource::MailSource(const OutgoingMail& mail)
{
    // The underscore is not a base64 character, so no encoded part can contain the boundary.
    const QByteArray boundary = "----=_Qinghe_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray head;
    head += "From: " + mail.from.toUtf8() + "\r\n";
    head += "To: " + addressList(mail.to) + "\r\n";
    head += "Subject: " + encodedHeaderText(mail.subject) + "\r\n";
    head += "Date: " + Clock::current().now().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    head += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + '@' + domainOf(mail.from) + ">\r\n";
    head += "MIME-Version: 1.0\r\n";
    head += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n";
    head += "\r\nThis is a multi-part message in MIME format.\r\n\r\n";
    head += "--" + boundary + "\r\n";
    head += "Content-Type: text/html; charset=\"UTF-8\"\r\n";
    head += "Content-Transfer-Encoding: base64\r\n\r\n";
    QString html = QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                  "charset=UTF-8\"></head><body>\r\n");
    html += mail.htmlLines.join(QStringLiteral("\r\n"));
    html += QStringLiteral("\r\n</body></html>\r\n");
    head += base64Lines(html.toUtf8());
    m_parts.push_back({head, {}, 0});

    // Each attachment becomes two parts, its headers and its file. The files are not opened here
    // but in refill(), so one that cannot be opened shows up while reading.
    for (const QString& path : mail.attachments) {
        QFileInfo info(path);
        // The leading line break belongs to the boundary, not to the content before it.
        QByteArray partHead = "\r\n--" + boundary + "\r\n";
        partHead += attachmentHeaders(info.fileName(), contentTypeOf(path));
        partHead += "\r\n";
        m_parts.push_back({partHead, {}, 0});
        m_parts.push_back({{}, info.absoluteFilePath(), info.size()});
    }
    m_parts.push_back({"\r\n--" + boundary + "--\r\n", {}, 0});
    for (const Part& part : m_parts)
        m_total += part.filePath.isEmpty() ? part.text.size() : base64LinesSize(part.fileSize);
}

MailSource::~MailSource() = default;

bool MailSource::refill()
{
    m_pending.clear();
    m_pendingAt = 0;
    // Loops because a step may yield nothing: opening a file only prepares the next round, and an
    // empty attachment is closed and passed over.
    while (m_pending.isEmpty()) {
        if (m_file) {
            // A chunk is a multiple of 57 bytes, so the encoded chunks join into the same lines as
            // the whole file would give, with no padding in the middle.
            const QByteArray raw = m_file->read(ChunkBytes);
            if (raw.isEmpty()) {
                // An empty read means either the end or a failure; without this test a broken file
                // would be sent cut short.
                if (m_file->error() != QFileDevice::NoError)
                    throw AppError(QStringLiteral("附件无法读取：") + QDir::toNativeSeparators(m_file->fileName()));
                m_file.reset();
                continue;
            }
            m_pending = base64Lines(raw);
            return true;
        }
        if (m_next >= m_parts.size())
            return false;
        const Part& part = m_parts[m_next++];
        if (part.filePath.isEmpty()) {
            m_pending = part.text;
        } else {
            m_file = std::make_unique<QFile>(part.filePath);
            if (!m_file->open(QIODevice::ReadOnly))
                throw AppError(QStringLiteral("附件无法读取：") + QDir::toNativeSeparators(part.filePath));
        }
    }
    return true;
}

qsizetype MailSource::read(char* buffer, qsizetype size)
{
    qsizetype given = 0;
    while (given < size) {
        // One call may run across several parts, so a short count means the message has ended.
        if (m_pendingAt >= m_pending.size() && !refill())
            break;
        const qsizetype n = std::min(size - given, m_pending.size() - m_pendingAt);
        memcpy(buffer + given, m_pending.constData() + m_pendingAt, size_t(n));
        m_pendingAt += n;
        given += n;
    }
    // Counted only after the loop: if refill() throws, done() stays where it was before this call.
    m_done += given;
    return given;
}

QByteArray MailSource::wholeMessage(const OutgoingMail& mail)
{
    MailSource source(mail);
    QByteArray out(source.total(), Qt::Uninitialized);
    // total() uses the file sizes seen at construction. A file that has shrunk since leaves the
    // buffer too long, so it is cut here; one that has grown is picked up by the loop below.
    out.resize(source.read(out.data(), out.size()));
    char extra[256];
    while (const qsizetype n = source.read(extra, sizeof extra))
        out.append(extra, n);
    return out;
}
