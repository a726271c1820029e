#include "platform/profile_file.h"

#include "platform/app_error.h"
#include "platform/gbk.h"
#include "platform/locale_formats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace {

struct Line {
    QByteArray text;       // without its end
    QByteArray terminator; // "\r\n", "\n" or empty for an unterminated last line
};

std::vector<Line> splitLines(const QByteArray& content)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype nl = content.indexOf('\n', start);
        if (nl < 0) {
            lines.push_back({content.mid(start), {}});
            break;
        }
        qsizetype end = nl;
        if (end > start && content.at(end - 1) == '\r')
            --end;
        lines.push_back({content.mid(start, end - start), content.mid(end, nl + 1 - end)});
        start = nl + 1;
    }
    return lines;
}

// Blanks and control bytes at both ends go, so a stray carriage return of a
// "\r\r\n" line end does not stick to a value. No GBK trail byte is that low.
bool isBlankByte(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

QByteArray trimmedBytes(const QByteArray& bytes)
{
    qsizetype b = 0;
    qsizetype e = bytes.size();
    while (b < e && isBlankByte(bytes.at(b)))
        ++b;
    while (e > b && isBlankByte(bytes.at(e - 1)))
        --e;
    return bytes.mid(b, e - b);
}

// The first ']' that is a character of its own: the second byte of a GBK
// character may have the same value (0x5D) and must not close the name.
qsizetype closingBracket(const QByteArray& text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text.at(i));
        if (c == ']')
            return i;
        if (c >= 0x81 && c <= 0xFE)
            ++i; // skip the trail byte
    }
    return -1;
}

bool sameName(const QByteArray& bytes, const QString& name)
{
    return Gbk::decode(trimmedBytes(bytes)).compare(name.trimmed(), Qt::CaseInsensitive) == 0;
}

// The section a line opens, if it is a section line.
bool sectionName(const QByteArray& text, QByteArray* name)
{
    const QByteArray t = trimmedBytes(text);
    if (!t.startsWith('['))
        return false;
    const qsizetype close = closingBracket(t, 1);
    if (close < 0)
        return false;
    *name = t.mid(1, close - 1);
    return true;
}

bool keyLine(const QByteArray& text, QByteArray* key, QByteArray* value)
{
    const qsizetype eq = text.indexOf('=');
    if (eq < 0)
        return false;
    *key = text.left(eq);
    *value = text.mid(eq + 1);
    return true;
}

QString unquoted(const QByteArray& raw)
{
    QByteArray v = trimmedBytes(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return Gbk::decode(v);
}

// Index range [first, end) of the lines inside the first section named so,
// the section line itself excluded; first = -1 when there is no such section.
std::pair<qsizetype, qsizetype> sectionRange(const std::vector<Line>& lines, const QString& section)
{
    qsizetype first = -1;
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        QByteArray name;
        if (!sectionName(lines[i].text, &name))
            continue;
        if (first >= 0)
            return {first, i};
        if (sameName(name, section))
            first = i + 1;
    }
    return {first, qsizetype(lines.size())};
}

QByteArray lineEndOf(const std::vector<Line>& lines)
{
    for (const Line& l : lines)
        if (!l.terminator.isEmpty())
            return l.terminator;
    return QByteArrayLiteral("\r\n");
}

QByteArray joined(const std::vector<Line>& lines)
{
    QByteArray out;
    for (const Line& l : lines)
        out += l.text + l.terminator;
    return out;
}

bool readFile(const QString& path, QByteArray* content)
{
    QFile file(path);
    if (!file.exists()) {
        content->clear();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *content = file.readAll();
    return true;
}

// A value is one line of the file: a line break in it would start new lines,
// even new sections, so it is written as a blank.
QString singleLine(QString value)
{
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

} // namespace

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

bool ProfileFile::findValue(const QByteArray& content, const QString& section, const QString& key,
                            QString* value)
{
    const std::vector<Line> lines = splitLines(content);
    const auto [first, end] = sectionRange(lines, section);
    if (first < 0)
        return false;
    for (qsizetype i = first; i < end; ++i) {
        QByteArray k, v;
        if (keyLine(lines[i].text, &k, &v) && sameName(k, key)) {
            *value = unquoted(v);
            return true;
        }
    }
    return false;
}

QByteArray ProfileFile::withValue(const QByteArray& content, const QString& section, const QString& key,
                                  const QString& value)
{
    std::vector<Line> lines = splitLines(content);
    const QByteArray lineEnd = lineEndOf(lines);
    const QByteArray newLine = Gbk::encode(key.trimmed()) + '=' + Gbk::encode(singleLine(value));
    const auto [first, end] = sectionRange(lines, section);

    if (first < 0) {
        if (!lines.empty() && lines.back().terminator.isEmpty())
            lines.back().terminator = lineEnd;
        lines.push_back({'[' + Gbk::encode(section.trimmed()) + ']', lineEnd});
        lines.push_back({newLine, lineEnd});
        return joined(lines);
    }

    qsizetype lastContent = first - 1; // the section line when the section is empty
    for (qsizetype i = first; i < end; ++i) {
        QByteArray k, v;
        if (keyLine(lines[i].text, &k, &v) && sameName(k, key)) {
            lines[i].text = newLine;
            return joined(lines);
        }
        if (!trimmedBytes(lines[i].text).isEmpty())
            lastContent = i;
    }
    if (lines[lastContent].terminator.isEmpty())
        lines[lastContent].terminator = lineEnd;
    lines.insert(lines.begin() + lastContent + 1, Line{newLine, lineEnd});
    return joined(lines);
}

QString ProfileFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    QByteArray content;
    QString value;
    if (readFile(m_path, &content) && findValue(content, section, key, &value))
        return value;
    return defaultValue;
}

bool ProfileFile::hasKey(const QString& section, const QString& key) const
{
    QByteArray content;
    QString value;
    return readFile(m_path, &content) && findValue(content, section, key, &value);
}

int ProfileFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const QString text = readString(section, key).trimmed();
    bool ok = false;
    int value = 0;
    if (text.startsWith(u'$'))
        value = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool ProfileFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QDate ProfileFile::readDate(const QString& section, const QString& key, QDate defaultValue) const
{
    const QString text = readString(section, key);
    if (text.trimmed().isEmpty())
        return defaultValue;
    const QDate date = LocaleFormats::parseShortDate(text);
    return date.isValid() ? date : defaultValue;
}

void ProfileFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const auto refuse = [this] { throw AppError(QStringLiteral("Unable to write to %1").arg(m_path)); };
    QByteArray content;
    if (!readFile(m_path, &content))
        refuse(); // never replace a file we could not read
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        refuse();
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        refuse();
    file.write(withValue(content, section, key, value));
    if (!file.commit())
        refuse();
}

void ProfileFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void ProfileFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void ProfileFile::writeDate(const QString& section, const QString& key, QDate value)
{
    writeString(section, key, LocaleFormats::formatShortDate(value));
}
