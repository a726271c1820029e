#include "store/pinyin_code.h"

#include "platform/gbk.h"
#include "store/data_error.h"
#include "store/text_utils.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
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
    QByteArray simplified; // bytes 1-2, trimmed: a character's lines lie together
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
        entry.codes[k] = trimBlanks(ascii ? QString::fromLatin1(code) : Gbk::decode(code));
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

    // The full readings of the lines of the unit's character, the first
    // line's first; none when it has no line.
    QStringList readingsOfUnit(char16_t unit) const
    {
        const int first = m_byUnit[unit];
        QStringList readings;
        if (first == NoEntry)
            return readings;
        for (std::size_t i = std::size_t(first);
             i + 1 < m_entries.size() && m_entries[i].simplified == m_entries[std::size_t(first)].simplified; ++i) {
            const QString& reading = m_entries[i].codes[0];
            if (!reading.isEmpty() && !readings.contains(reading))
                readings << reading;
        }
        for (const QString& reading : m_moreReadings.value(unit))
            if (!readings.contains(reading))
                readings << reading;
        return readings;
    }

    // The readings of the characters GBK cannot hold, by code point.
    const QHash<char32_t, QString>& beyondGbkReadings() const { return m_beyondGbk; }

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
        QFile more(QStringLiteral(":/resources/more_readings"));
        if (!more.open(QIODevice::ReadOnly))
            throw DataError(QStringLiteral("The character dictionary is missing from the program"));
        dictionary->indexMoreReadings(QString::fromUtf8(more.readAll()));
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
            m_entries.back().simplified = trimmedBytes(line.first(std::min<qsizetype>(2, line.size())));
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
    QHash<char16_t, QStringList> m_moreReadings;

    // Lines of a character, a tab and readings its lines leave out.
    void indexMoreReadings(const QString& text)
    {
        for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype tab = line.indexOf(u'\t');
            if (tab == 1)
                m_moreReadings.insert(line.at(0).unicode(),
                                      line.sliced(tab + 1).toString().split(u' ', Qt::SkipEmptyParts));
        }
    }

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

QString codeOfGbk(QByteArrayView gbk, int kind)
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
    return trimBlanks(out);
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
    return trimBlanks(out);
}

QString PinyinCode(const QString& text)
{
    return CodeOf(text, 3).left(6);
}

namespace {
// Surnames read otherwise than their characters' first listed reading, as
// syllables: the reading a person types for a name that begins with them.
// clang-format off
const std::pair<const char16_t*, const char*> SurnameReadings[] = {
    {u"尉迟", "YU CHI"}, {u"万俟", "MO QI"}, {u"长孙", "ZHANG SUN"},
    {u"单", "SHAN"}, {u"曾", "ZENG"}, {u"解", "XIE"},  {u"仇", "QIU"},   {u"区", "OU"},  {u"朴", "PIAO"},
    {u"查", "ZHA"},  {u"盖", "GE"},   {u"覃", "QIN"},  {u"乐", "YUE"},   {u"缪", "MIAO"}, {u"秘", "BI"},
    {u"召", "SHAO"}, {u"员", "YUN"},  {u"重", "CHONG"}, {u"种", "CHONG"}, {u"翟", "ZHAI"}, {u"繁", "PO"},
};
// clang-format on

// One character of a text with the initials it may be typed with (the first
// the described code's) and its readings.
struct TypedCharacter {
    QString text;
    QStringList initials;
    QStringList readings;
};

std::vector<TypedCharacter> typedCharacters(const QString& text)
{
    const Dictionary& dictionary = Dictionary::instance();
    std::vector<TypedCharacter> out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        TypedCharacter c;
        c.text = text.mid(i, 1);
        if (unit < 0x80) {
            c.initials << c.text;
        } else if (const Entry* entry = dictionary.entryOfUnit(unit)) {
            c.initials << entry->codes[2];
            c.readings = dictionary.readingsOfUnit(unit);
            for (const QString& reading : std::as_const(c.readings))
                if (!c.initials.contains(reading.left(1)) && reading.front().isLetter())
                    c.initials << reading.left(1);
        } else {
            char32_t point = unit;
            if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                point = QChar::surrogateToUcs4(unit, text.at(i + 1).unicode());
                c.text = text.mid(i++, 2);
            }
            const QString reading = dictionary.beyondGbk(point, 1);
            if (reading.isEmpty())
                continue;
            c.initials << reading.left(1);
            c.readings << reading;
        }
        out.push_back(std::move(c));
    }
    return out;
}
} // namespace

QStringList readingsOf(const QString& character)
{
    const std::vector<TypedCharacter> typed = typedCharacters(character);
    return typed.size() == 1 ? typed.front().readings : QStringList();
}

QStringList alternativeCodes(const QString& text, bool asName)
{
    const QString trimmed = trimBlanks(text);
    std::vector<TypedCharacter> typed = typedCharacters(trimmed);
    if (asName) {
        for (const auto& [surname, syllables] : SurnameReadings) {
            const QString name = QString::fromUtf16(surname);
            if (!trimmed.startsWith(name))
                continue;
            const QStringList parts = QString::fromLatin1(syllables).split(u' ');
            for (qsizetype k = 0; k < parts.size() && k < qsizetype(typed.size()); ++k)
                if (!typed[std::size_t(k)].initials.contains(parts[k].left(1)))
                    typed[std::size_t(k)].initials.insert(1, parts[k].left(1));
            break;
        }
    }
    // Every combination in the listed order, the first being the described
    // code; at most MostAlternatives.
    QStringList codes;
    std::vector<qsizetype> at(typed.size(), 0);
    for (int made = 0; made < 64 && codes.size() < MostAlternatives; ++made) {
        QString code;
        for (std::size_t c = 0; c < typed.size(); ++c)
            code += typed[c].initials.value(at[c]);
        code = trimBlanks(code).left(6);
        if (!code.isEmpty() && !codes.contains(code))
            codes << code;
        // The last character's choice turns fastest.
        std::size_t c = typed.size();
        while (c > 0) {
            --c;
            if (++at[c] < typed[c].initials.size())
                break;
            at[c] = 0;
            if (c == 0)
                return codes;
        }
        if (typed.empty())
            break;
    }
    return codes;
}

QByteArray syllableText(QStringView reading)
{
    QByteArray out;
    out.reserve(reading.size());
    for (QChar c : reading) {
        char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            u = char16_t(u - (u'a' - u'A'));
        if (u < u'A' || u > u'Z')
            return {};
        out += char(u);
    }
    return out;
}

const TypedSyllables& TypedSyllables::instance()
{
    static const TypedSyllables table;
    return table;
}

quint16 TypedSyllables::idOf(const QByteArray& syllable)
{
    const auto found = m_byText.constFind(syllable);
    if (found != m_byText.constEnd())
        return *found;
    const auto id = quint16(count());
    m_byText.insert(syllable, id);
    m_letters += syllable;
    m_syllableStarts.push_back(m_letters.size());
    return id;
}

TypedSyllables::TypedSyllables() : m_kinds(0x10000, quint8(Kind::Passed)), m_surnameFirst(0x10000, 0)
{
    const Dictionary& dictionary = Dictionary::instance();
    m_unitStarts.reserve(0x10001);
    std::vector<quint16> ids;
    const auto add = [&](const QByteArray& text) {
        if (text.isEmpty())
            return;
        const quint16 id = idOf(text);
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    };
    for (char32_t point = 0; point < 0x10000; ++point) {
        m_unitStarts.push_back(quint32(m_ids.size()));
        const auto unit = char16_t(point);
        ids.clear();
        // The same road as CodeOf: ASCII as it is, then the dictionary's line,
        // then the table of characters beyond GBK.
        Kind kind = Kind::Passed;
        if (unit <= u' ') {
            kind = Kind::Passed;
        } else if (unit < 0x80) {
            add(syllableText(QStringView(&unit, 1)));
            kind = ids.empty() ? Kind::Blocking : Kind::Letters;
        } else if (QChar::isHighSurrogate(unit)) {
            kind = Kind::Pair;
        } else if (QChar::isLowSurrogate(unit)) {
            kind = Kind::Passed;
        } else if (const Entry* entry = dictionary.entryOfUnit(unit)) {
            for (const QString& reading : dictionary.readingsOfUnit(unit))
                add(syllableText(reading));
            const QByteArray initial = syllableText(entry->codes[2]);
            const bool readingGivesIt = std::any_of(ids.begin(), ids.end(), [&](quint16 id) {
                return !initial.isEmpty() && syllable(id).startsWith(initial);
            });
            if (!readingGivesIt)
                add(initial);
            if (!ids.empty())
                kind = Kind::Letters;
            else
                kind = trimBlanks(entry->codes[2]).isEmpty() ? Kind::Passed : Kind::Blocking;
        } else {
            add(syllableText(dictionary.beyondGbk(point, 1)));
            kind = ids.empty() ? Kind::Passed : Kind::Letters;
        }
        m_kinds[point] = quint8(kind);
        m_ids.insert(m_ids.end(), ids.begin(), ids.end());
    }
    m_unitStarts.push_back(quint32(m_ids.size()));
    m_letterIndex.assign(0x10000, NotLetters);
    for (char32_t point = 0; point < 0x10000; ++point)
        if (Kind(m_kinds[point]) == Kind::Letters)
            m_letterIndex[point] = quint16(m_letterUnits++);
    const QHash<char32_t, QString>& beyond = dictionary.beyondGbkReadings();
    for (auto it = beyond.constBegin(); it != beyond.constEnd(); ++it) {
        const QByteArray text = syllableText(*it);
        if (it.key() >= 0x10000 && !text.isEmpty())
            m_beyond.insert(it.key(), idOf(text));
    }
    for (const auto& [surname, syllables] : SurnameReadings) {
        Surname entry{QString::fromUtf16(surname), {}};
        const QList<QByteArray> parts = QByteArray(syllables).split(' ');
        for (qsizetype k = 0; k < parts.size() && k < qsizetype(entry.ids.size()); ++k)
            entry.ids[std::size_t(k)] = idOf(parts[k]);
        m_surnameFirst[entry.text.at(0).unicode()] = 1;
        m_surnames.push_back(std::move(entry));
    }
}

TypedSyllables::Kind TypedSyllables::kindOfPoint(char32_t point, std::span<const quint16>& ids) const
{
    const auto found = m_beyond.constFind(point);
    if (found == m_beyond.constEnd()) {
        ids = {};
        return Kind::Passed;
    }
    ids = std::span<const quint16>(&*found, 1);
    return Kind::Letters;
}

int TypedSyllables::surnameAt(QStringView name, std::array<quint16, 2>& ids) const
{
    if (name.isEmpty() || !beginsSurname(name.front().unicode()))
        return 0;
    // Two-character surnames are listed first, so 尉迟 wins over a lone 尉.
    for (const Surname& surname : m_surnames) {
        if (name.startsWith(surname.text)) {
            ids = surname.ids;
            return int(surname.text.size());
        }
    }
    return 0;
}
