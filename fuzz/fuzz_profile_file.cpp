// Writing one key into arbitrary file content: the key reads back as written,
// writing it again changes nothing, and every other line of the file is kept
// byte for byte (only the key's own line, its section line when the section
// was missing, and the end of an unterminated last line may differ).
#include "platform/gbk.h"
#include "platform/profile_file.h"
#include "store/text_utils.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
struct Input {
    const uint8_t* data;
    size_t size;
    uint8_t take() { return size ? (--size, *data++) : 0; }
};

// A section or key name as the program uses them: printable ASCII without the
// characters that delimit names, no blanks at the ends, never empty.
QString nameFrom(Input& in, const char* fallback)
{
    QString name;
    for (int n = in.take() % 8; n > 0; --n) {
        const char c = char(0x21 + in.take() % 0x5E);
        if (c != '[' && c != ']' && c != '=' && c != ';')
            name += QLatin1Char(c);
    }
    return name.isEmpty() ? QString::fromLatin1(fallback) : name;
}

// A value: printable ASCII and a Chinese character.
QString valueFrom(Input& in)
{
    QString value;
    for (int n = in.take() % 16; n > 0; --n) {
        const uint8_t b = in.take();
        value += b >= 0x80 ? QChar(0x9752) : QChar(0x20 + b % 0x5F);
    }
    return value;
}

// What a reader gets back: blanks and control characters at the ends dropped
// (every character up to the space, as the files trim them, not Unicode's
// white space), then one pair of matching quotes.
QString expectedRead(const QString& written)
{
    QString v = trimBlanks(written);
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

std::vector<QByteArray> linesOf(const QByteArray& content)
{
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype nl = content.indexOf('\n', start);
        const qsizetype end = nl < 0 ? content.size() : nl + 1;
        lines.push_back(content.mid(start, end - start));
        start = end;
    }
    return lines;
}

QByteArray withoutEnd(QByteArray line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool isKeyLine(const QByteArray& line, const QString& key)
{
    const QByteArray text = withoutEnd(line);
    const qsizetype eq = text.indexOf('=');
    return eq >= 0 && trimBlanks(Gbk::decode(text.left(eq))).compare(key, Qt::CaseInsensitive) == 0;
}

void checkOtherLinesKept(const QByteArray& before, const QByteArray& after, const QString& section,
                         const QString& key)
{
    const std::vector<QByteArray> in = linesOf(before);
    const std::vector<QByteArray> out = linesOf(after);
    size_t prefix = 0;
    while (prefix < in.size() && prefix < out.size() && in[prefix] == out[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix < in.size() - prefix && suffix < out.size() - prefix &&
           in[in.size() - 1 - suffix] == out[out.size() - 1 - suffix])
        ++suffix;
    const std::vector<QByteArray> oldLines(in.begin() + prefix, in.end() - suffix);
    std::vector<QByteArray> newLines(out.begin() + prefix, out.end() - suffix);

    // Writing the value a file already holds may leave it as it was.
    if (oldLines.empty() && newLines.empty())
        return;
    if (oldLines.size() > 1 || newLines.size() > 3 || newLines.empty())
        std::abort();
    if (oldLines.size() == 1) {
        const QByteArray& old = oldLines.front();
        const QByteArray added = newLines.front().mid(old.size());
        if (!old.endsWith('\n') && newLines.front().startsWith(old) && (added == "\n" || added == "\r\n")) {
            newLines.erase(newLines.begin()); // the unterminated last line got its end
        } else if (!isKeyLine(old, key)) {
            std::abort(); // a line that was not the key's own was changed
        }
    }
    const QByteArray sectionLine = '[' + Gbk::encode(section) + ']';
    for (const QByteArray& line : newLines)
        if (!isKeyLine(line, key) && withoutEnd(line) != sectionLine)
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{data, size};
    const QString section = nameFrom(in, "date");
    const QString key = nameFrom(in, "defa1");
    const QString value = valueFrom(in);
    const QByteArray content(reinterpret_cast<const char*>(in.data), qsizetype(in.size));

    QString old;
    ProfileFile::findValue(content, section, key, &old);

    const QByteArray written = ProfileFile::withValue(content, section, key, value);
    QString read;
    if (!ProfileFile::findValue(written, section, key, &read) || read != expectedRead(value))
        std::abort();
    if (ProfileFile::withValue(written, section, key, value) != written)
        std::abort();
    checkOtherLinesKept(content, written, section, key);
    return 0;
}
