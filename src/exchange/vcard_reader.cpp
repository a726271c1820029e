/*
 * Reads the names and telephone numbers out of vCard files. readVCardFile loads the bytes and
 * readVCards takes them through plainBytes and logicalLines, then has propertyOf split each
 * logical line into name, types and value. Lines are joined and split as bytes, and a value
 * becomes text only in propertyOf, because each property may name its own character set. Between a
 * BEGIN and an END, only FN, N and TEL are kept.
 */
#include "exchange/vcard_reader.h"

#include "exchange/sheet_readers.h"

#include <QFile>
#include <QStringDecoder>

#include <optional>

namespace {
// Everything read is turned into bytes of one kind first: UTF-16 files (as
// some Windows programs write them) become UTF-8, a UTF-8 mark is dropped.
// Values keep their own bytes, since a 2.1 card names its CHARSET value by
// value.
QByteArray plainBytes(const QByteArray& bytes)
{
    // With the mark left on, the first name would not equal BEGIN and the first card would be
    // missed.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes.mid(3);
    // UTF-16 puts a zero byte beside each ASCII character, which would break the searches for line
    // ends and colons below.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return decodeTextFile(bytes).toUtf8();
    return bytes;
}

// Searches the whole head, so it finds both ENCODING=QUOTED-PRINTABLE and the bare 2.1 parameter.
bool isQuotedPrintable(const QByteArray& nameAndParams)
{
    return nameAndParams.toUpper().contains("QUOTED-PRINTABLE");
}

// The logical lines: a line that begins with a blank or a tab continues the
// one before (3.0, 4.0), and a quoted-printable value that ends with "="
// goes on in the next line (2.1).
std::vector<QByteArray> logicalLines(const QByteArray& bytes)
{
    std::vector<QByteArray> lines;
    bool softBreak = false;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        QByteArray line = bytes.mid(from, end - from);
        from = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        // Joining comes before decoding, so a character split over two lines comes out whole: a
        // value "=E5=BC=" followed by the line "=A0" becomes "=E5=BC=A0", the three UTF-8 bytes of
        // 张.
        if (softBreak && !lines.empty()) {
            lines.back().chop(1); // the "=" of the soft break
            lines.back() += line.startsWith(' ') || line.startsWith('\t') ? line.mid(1) : line;
        } else if ((line.startsWith(' ') || line.startsWith('\t')) && !lines.empty()) {
            lines.back() += line.mid(1);
        } else {
            lines.push_back(line);
        }
        const QByteArray& current = lines.empty() ? line : lines.back();
        const qsizetype colon = current.indexOf(':');
        // Tests the joined line, since a continuation has no parameters of its own. The encoding
        // must be named before the colon because other values, such as base64, can also end with
        // "=".
        softBreak = colon > 0 && current.endsWith('=') && isQuotedPrintable(current.left(colon));
    }
    return lines;
}

QByteArray quotedPrintable(const QByteArray& value)
{
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // "=41" becomes the byte 0x41 and the index skips both digits. An "=" without two hex
        // digits after it is kept as it stands.
        if (value[i] == '=' && i + 2 < value.size()) {
            bool ok = false;
            const int byte = value.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(byte);
                i += 2;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

QString decodedText(const QByteArray& bytes, const QByteArray& charset)
{
    if (charset == "UTF-8" || charset == "UTF8")
        return QString::fromUtf8(bytes);
    // propertyOf has already upper-cased the name. GB18030 covers the older GB sets, so one
    // decoder serves them all; where Qt has no such decoder, the bytes are read as UTF-8.
    if (charset == "GBK" || charset == "GB2312" || charset == "GB18030" || charset == "CP936") {
        QStringDecoder gb("GB18030");
        return gb.isValid() ? gb(bytes) : QString::fromUtf8(bytes);
    }
    return decodeUnmarkedText(bytes);
}

// Splits a structured value at the semicolons that are not escaped.
QStringList components(const QString& value)
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // Keeps the backslash with its character, for unescaped to resolve later: "Li\;A;Bo"
        // splits into "Li\;A" and "Bo", and the first then becomes "Li;A".
        if (c == u'\\' && i + 1 < value.size()) {
            part += c;
            part += value[++i];
        } else if (c == u';') {
            parts.append(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.append(part);
    return parts;
}

// Works in one pass, so an escaped backslash followed by n gives a backslash and an n, not a line
// break. A lone backslash at the end is kept.
QString unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar next = text[++i];
            out += next == u'n' || next == u'N' ? QChar(u'\n') : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct Property {
    QByteArray name; // upper-cased, without its group
    // Upper-cased; "TEL;CELL" and "TEL;TYPE=cell" both give CELL.
    QStringList types;
    QString value;
};

// Splits one logical line: "item1.TEL;TYPE=CELL:138" gives the name TEL, the type CELL and the
// value 138. A line with no such colon, or with nothing before it, gives nullopt and is skipped by
// readVCards.
std::optional<Property> propertyOf(const QByteArray& line)
{
    // The first colon outside a quoted parameter value ends the parameters.
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0)
        return std::nullopt;
    const QList<QByteArray> head = line.left(colon).split(';');
    Property p;
    p.name = head.first().toUpper();
    if (const qsizetype dot = p.name.lastIndexOf('.'); dot >= 0)
        p.name = p.name.mid(dot + 1);
    QByteArray charset;
    bool qp = false;
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QByteArray param = head[i].trimmed().toUpper();
        const qsizetype eq = param.indexOf('=');
        const QByteArray key = eq < 0 ? QByteArray() : param.left(eq);
        QByteArray value = eq < 0 ? param : param.mid(eq + 1);
        // Quotes go before the split at commas, so TYPE="cell,voice" gives two types.
        value.replace('"', "");
        if (key == "CHARSET") {
            charset = value;
        } else if (key == "ENCODING" || key.isEmpty()) {
            if (value == "QUOTED-PRINTABLE" || value == "QP")
                qp = true;
            else if (key.isEmpty())
                p.types.append(QString::fromLatin1(value)); // 2.1: TEL;CELL
        } else if (key == "TYPE") {
            for (const QByteArray& t : value.split(','))
                if (!t.isEmpty())
                    p.types.append(QString::fromLatin1(t));
        }
    }
    const QByteArray raw = line.mid(colon + 1);
    // Quoted-printable is undone first because it yields bytes, which the character set then turns
    // into text.
    p.value = decodedText(qp ? quotedPrintable(raw) : raw, charset);
    return p;
}

bool beginsCard(const Property& p)
{
    return p.name == "BEGIN" && p.value.trimmed().compare(u"VCARD", Qt::CaseInsensitive) == 0;
}
bool endsCard(const Property& p)
{
    return p.name == "END" && p.value.trimmed().compare(u"VCARD", Qt::CaseInsensitive) == 0;
}
} // namespace

// Needs only the start of a file; blank lines before the first BEGIN are ignored.
bool looksLikeVCard(const QByteArray& head)
{
    const QString text = decodeTextFile(head).trimmed();
    return text.startsWith(u"BEGIN:VCARD", Qt::CaseInsensitive);
}

VCardRead readVCards(const QByteArray& bytes, int mostCards)
{
    VCardRead read;
    std::optional<VCard> card;
    bool sawBegin = false;
    for (const QByteArray& line : logicalLines(plainBytes(bytes))) {
        // Stops the reading once the limit is reached, whatever is left in the file.
        if (int(read.cards.size()) >= mostCards)
            break;
        const std::optional<Property> p = propertyOf(line);
        if (!p)
            continue;
        if (beginsCard(*p)) {
            // A card that began without ending the one before: that one is
            // kept as far as it went.
            if (card)
                read.cards.push_back(std::move(*card));
            card.emplace();
            sawBegin = true;
            continue;
        }
        // Properties outside a card are ignored.
        if (!card)
            continue;
        if (endsCard(*p)) {
            read.cards.push_back(std::move(*card));
            card.reset();
        } else if (p->name == "FN") {
            card->formattedName = unescaped(p->value).trimmed();
        } else if (p->name == "N") {
            // Split before unescaping, or an escaped semicolon inside a name would count as a
            // separator. value() gives an empty string when N has fewer than two parts.
            const QStringList parts = components(p->value);
            card->familyName = unescaped(parts.value(0)).trimmed();
            card->givenName = unescaped(parts.value(1)).trimmed();
        } else if (p->name == "TEL") {
            QString number = unescaped(p->value).trimmed();
            // Version 4.0 cards may write the number as a URI: "tel:+86138" becomes "+86138".
            if (number.startsWith(u"tel:", Qt::CaseInsensitive))
                number = number.mid(4);
            QStringList types;
            for (const QString& t : p->types)
                types.append(t.toUpper());
            card->tels.push_back({number, types});
        }
    }
    // Keeps a last card that has no END. The limit is tested again because a new BEGIN may have
    // just stored the card before it: with a limit of 1, the second card is open here but must not
    // be added.
    if (card && int(read.cards.size()) < mostCards)
        read.cards.push_back(std::move(*card));
    // Reported only when no BEGIN was met; a card without name or number is still returned.
    if (!sawBegin)
        read.error = QStringLiteral("文件中没有通讯录名片（vCard）");
    return read;
}

VCardRead readVCardFile(const QString& path, int mostCards)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        VCardRead read;
        read.error = QStringLiteral("无法打开文件：") + path;
        return read;
    }
    // The size is checked before readAll, so an oversized file is not loaded into memory.
    if (file.size() > LargestSheetFile) {
        VCardRead read;
        read.error = QStringLiteral("文件太大，无法导入：") + path;
        return read;
    }
    return readVCards(file.readAll(), mostCards);
}
