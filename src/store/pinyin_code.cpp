#include "store/pinyin_code.h"

#include "platform/gbk.h"
#include "store/data_error.h"
#include "store/text_utils.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

// Resources of a static library are registered by hand.
static void initDictionaryResource()
{
    Q_INIT_RESOURCE(dictionary);
}

namespace {

constexpr int KindCount = 4;
constexpr int NoEntry = -1;

struct Entry {
    std::array<QString, KindCount> codes;
};

int keyOf(uchar lead, uchar trail)
{
    return (lead << 8) | trail;
}

QByteArray trimmedBytes(QByteArrayView bytes)
{
    qsizetype b = 0;
    qsizetype e = bytes.size();
    while (b < e && uchar(bytes[b]) <= ' ')
        ++b;
    while (e > b && uchar(bytes[e - 1]) <= ' ')
        --e;
    return bytes.sliced(b, e - b).toByteArray();
}

// The codes of one line: after each circled-digit marker up to the next one.
// Markers are found on character boundaries so a trail byte never starts one.
Entry parseLine(QByteArrayView line)
{
    std::array<qsizetype, KindCount> markerAt;
    markerAt.fill(-1);
    for (qsizetype i = 0; i < line.size();) {
        const uchar lead = uchar(line[i]);
        if (lead < 0x80 || i + 1 >= line.size()) {
            ++i;
            continue;
        }
        const uchar trail = uchar(line[i + 1]);
        // "①" to "④" are A2D9 to A2DC.
        if (lead == 0xA2 && trail >= 0xD9 && trail < 0xD9 + KindCount && markerAt[trail - 0xD9] < 0)
            markerAt[trail - 0xD9] = i;
        i += 2;
    }
    Entry entry;
    for (int k = 0; k < KindCount; ++k) {
        if (markerAt[k] < 0)
            continue;
        const qsizetype begin = markerAt[k] + 2;
        qsizetype end = line.size();
        if (k + 1 < KindCount && markerAt[k + 1] >= begin)
            end = markerAt[k + 1];
        QByteArray code = line.sliced(begin, end - begin).toByteArray();
        code.replace('\0', QByteArray());
        // Opening a GBK decoder costs more than the rest of the line; most codes are ASCII.
        const bool ascii = std::all_of(code.cbegin(), code.cend(), [](char b) { return uchar(b) < 0x80; });
        entry.codes[k] = TrimBlanks(ascii ? QString::fromLatin1(code) : Gbk::decode(code));
    }
    return entry;
}

class Dictionary {
public:
    Dictionary() : m_bySimplified(0x10000, NoEntry), m_byTraditional(0x10000, NoEntry) {}

    static const Dictionary& instance()
    {
        static const std::unique_ptr<Dictionary> dictionary = load();
        return *dictionary;
    }

    // First line whose bytes 1-2 are the character; failing that, the first
    // whose bytes 3-4 are; failing that, the blank last line.
    const Entry& find(QByteArrayView character) const
    {
        int index = NoEntry;
        if (character.size() == 2) {
            const int key = keyOf(uchar(character[0]), uchar(character[1]));
            index = m_bySimplified[key] != NoEntry ? m_bySimplified[key] : m_byTraditional[key];
        } else {
            const QByteArray bytes = character.toByteArray();
            index = m_otherSimplified.value(bytes, m_otherTraditional.value(bytes, NoEntry));
        }
        return m_entries[index != NoEntry ? index : m_entries.size() - 1];
    }

    // The entry a UTF-16 unit leads to through its GBK bytes, null when the
    // unit is ASCII, is not GBK, or has no line of its own.
    const Entry* entryOfUnit(char16_t unit) const
    {
        const int index = m_byUnit[unit];
        return index == NoEntry ? nullptr : &m_entries[index];
    }

    // The code of a character GBK cannot hold (𠮷, the extension blocks):
    // its reading and initial from the table beside the dictionary; the
    // five-stroke kinds have none.
    QString beyondGbk(char32_t point, int kind) const
    {
        const auto found = m_beyondGbk.constFind(point);
        if (found == m_beyondGbk.constEnd())
            return {};
        if (kind == 1)
            return *found;
        return kind == 3 ? found->left(1) : QString();
    }

private:
    static std::unique_ptr<Dictionary> load()
    {
        initDictionaryResource();
        QFile file(QStringLiteral(":/resources/mywb"));
        if (!file.open(QIODevice::ReadOnly))
            throw DataError(QStringLiteral("The character dictionary is missing from the program"));
        auto dictionary = std::make_unique<Dictionary>();
        dictionary->index(file.readAll());
        dictionary->indexUnits();
        QFile beyond(QStringLiteral(":/resources/beyond_gbk"));
        if (!beyond.open(QIODevice::ReadOnly))
            throw DataError(QStringLiteral("The character dictionary is missing from the program"));
        dictionary->indexBeyondGbk(QString::fromUtf8(beyond.readAll()));
        return dictionary;
    }

    void index(const QByteArray& text)
    {
        for (qsizetype start = 0; start < text.size();) {
            qsizetype end = text.indexOf("\r\n", start);
            const qsizetype next = end < 0 ? text.size() : end + 2;
            if (end < 0)
                end = text.size();
            const QByteArrayView line = QByteArrayView(text).sliced(start, end - start);
            start = next;
            const int index = int(m_entries.size());
            m_entries.push_back(parseLine(line));
            remember(trimmedBytes(line.first(std::min<qsizetype>(2, line.size()))), index, m_bySimplified,
                     m_otherSimplified);
            remember(trimmedBytes(line.size() > 2 ? line.sliced(2, std::min<qsizetype>(2, line.size() - 2))
                                                  : QByteArrayView()),
                     index, m_byTraditional, m_otherTraditional);
        }
        if (m_entries.empty())
            throw DataError(QStringLiteral("The character dictionary in the program is empty"));
    }

    static void remember(const QByteArray& key, int index, std::vector<int>& byKey, QHash<QByteArray, int>& other)
    {
        if (key.size() == 2) {
            int& slot = byKey[keyOf(uchar(key[0]), uchar(key[1]))];
            if (slot == NoEntry)
                slot = index;
        } else if (!other.contains(key)) {
            other.insert(key, index);
        }
    }

    // Texts arrive as QString; walking their GBK bytes would mean encoding every
    // text first. Encoding every UTF-16 unit once here gives the same lookups.
    void indexUnits()
    {
        m_byUnit.assign(0x10000, NoEntry);
        QString units;
        for (char32_t u = 0x80; u < 0x10000; ++u) {
            if (QChar::isSurrogate(u))
                continue;
            units += QChar(char16_t(u));
            units += u'\n';
        }
        const QByteArray encoded = Gbk::encode(units);
        const QString decoded = Gbk::decode(encoded);
        // Both run unit, '\n', unit, '\n', ...: GBK bytes never include '\n'.
        qsizetype at = 0;
        qsizetype back = 0;
        for (qsizetype i = 0; i < units.size(); i += 2) {
            const qsizetype end = encoded.indexOf('\n', at);
            const qsizetype backEnd = decoded.indexOf(u'\n', back);
            if (end < 0 || backEnd < 0)
                break;
            const QChar unit = units.at(i);
            // A unit GBK cannot hold comes back as a substitute; it adds nothing.
            if (end - at == 2 && backEnd - back == 1 && decoded.at(back) == unit) {
                const Entry& entry = find(QByteArrayView(encoded).sliced(at, 2));
                if (&entry != &m_entries.back())
                    m_byUnit[unit.unicode()] = int(&entry - m_entries.data());
            }
            at = end + 1;
            back = backEnd + 1;
        }
    }

    std::vector<Entry> m_entries;
    std::vector<int> m_bySimplified;
    std::vector<int> m_byTraditional;
    QHash<QByteArray, int> m_otherSimplified;
    QHash<QByteArray, int> m_otherTraditional;
    std::vector<int> m_byUnit;
    QHash<char32_t, QString> m_beyondGbk;

    // Lines of a character, a tab and its reading.
    void indexBeyondGbk(const QString& text)
    {
        for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype tab = line.indexOf(u'\t');
            if (tab <= 0)
                continue;
            const QList<uint> points = line.first(tab).toUcs4();
            if (points.size() == 1)
                m_beyondGbk.insert(char32_t(points.front()), line.sliced(tab + 1).trimmed().toString());
        }
    }
};

bool validKind(int kind)
{
    return kind >= 1 && kind <= KindCount;
}

} // namespace

QString LookupCode(const QByteArray& gbkCharacter, int kind)
{
    if (!validKind(kind))
        return {};
    return Dictionary::instance().find(gbkCharacter).codes[kind - 1];
}

QString CodeOfGbk(QByteArrayView gbk, int kind)
{
    if (!validKind(kind))
        return {};
    const Dictionary& dictionary = Dictionary::instance();
    QString out;
    out.reserve(gbk.size());
    for (qsizetype i = 0; i < gbk.size(); ++i) {
        const char byte = gbk[i];
        if (uchar(byte) < 0x80) {
            out += QLatin1Char(byte);
        } else if (i + 1 < gbk.size()) {
            out += dictionary.find(gbk.sliced(i, 2)).codes[kind - 1];
            ++i;
        }
    }
    return TrimBlanks(out);
}

QString CodeOf(const QString& text, int kind)
{
    if (!validKind(kind))
        return {};
    const Dictionary& dictionary = Dictionary::instance();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80) {
            out += QChar(unit);
        } else if (const Entry* entry = dictionary.entryOfUnit(unit)) {
            out += entry->codes[kind - 1];
        } else {
            char32_t point = unit;
            if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                point = QChar::surrogateToUcs4(unit, text.at(++i).unicode());
            out += dictionary.beyondGbk(point, kind);
        }
    }
    return TrimBlanks(out);
}

QString PinyinCode(const QString& text)
{
    return CodeOf(text, 3).left(6);
}
