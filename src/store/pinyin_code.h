#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <span>
#include <vector>

// Pinyin initials from the character code dictionary compiled into the program.
// Kinds: 1 full pinyin, 2 five-stroke code, 3 pinyin initial, 4 first five-stroke letter.
// The dictionary is read and indexed once, on first use, from any thread.

// The code of one double-byte GBK character (two bytes). A character the
// dictionary does not hold, or a kind outside 1-4, gives the empty text.
QString LookupCode(const QByteArray& gbkCharacter, int kind);
// The code string of a whole text: ASCII copied, each Chinese character replaced by its code.
QString CodeOf(const QString& text, int kind);
// The first six characters of CodeOf(text, 3); callers fold it where they need to.
QString PinyinCode(const QString& text);

// CodeOf on GBK bytes as they come: bytes below 128 are copied, any other byte
// is looked up with the byte after it; a lead byte with nothing after it adds nothing.
QString codeOfGbk(QByteArrayView gbk, int kind);

// The readings the dictionary lists for one character, the first its first
// line's; none for ASCII or a character without one.
QStringList readingsOf(const QString& character);

// The codes a person may type for a text: every combination of the initials
// of its characters' listed readings, the described code (PinyinCode) first,
// each at most six initials, at most MostAlternatives. A name's first
// character, or a known two-character surname, also reads as a surname
// (单 SHAN, 曾 ZENG, 尉迟 YUCHI ...).
inline constexpr int MostAlternatives = 16;
QStringList alternativeCodes(const QString& text, bool asName);

// A reading or typed code as a syllable: its letters upper-cased; empty when
// it holds anything but ASCII letters.
QByteArray syllableText(QStringView reading);

// The syllables each character may be typed with when letters are matched as
// they are typed: its listed readings, the readings its lines leave out, its
// initial where no reading begins with it; an ASCII letter is its own syllable.
// Built once from the dictionary; compact (a span of ids per UTF-16 unit), so a
// search looks syllables up per character instead of keeping them per text.
class TypedSyllables {
public:
    enum class Kind : quint8 {
        Passed,   // adds no letter to a code: a blank, or no reading at all
        Blocking, // a digit or a sign: typed letters never stand for it
        Letters,  // typed by one of its syllables
        Pair,     // the high half of a surrogate pair: the pair is the character
    };
    static const TypedSyllables& instance();

    int count() const { return int(m_syllableStarts.size()) - 1; }
    // Upper-case ASCII letters.
    QByteArrayView syllable(int id) const
    {
        return QByteArrayView(m_letters).sliced(m_syllableStarts[std::size_t(id)],
                                                m_syllableStarts[std::size_t(id) + 1] - m_syllableStarts[std::size_t(id)]);
    }
    Kind kindOf(char16_t unit) const { return Kind(m_kinds[unit]); }
    // The units of kind Letters numbered from 0, so a search can keep a small
    // table of its own per such unit; NotLetters for any other unit.
    static constexpr quint16 NotLetters = 0xFFFF;
    quint16 letterIndexOf(char16_t unit) const { return m_letterIndex[unit]; }
    int letterUnitCount() const { return m_letterUnits; }
    std::span<const quint16> of(char16_t unit) const
    {
        return std::span<const quint16>(m_ids).subspan(m_unitStarts[unit], m_unitStarts[unit + 1u] - m_unitStarts[unit]);
    }
    // A character beyond the 16-bit range: Letters with its syllables, or Passed.
    Kind kindOfPoint(char32_t point, std::span<const quint16>& ids) const;
    // True when a listed surname may begin with this unit.
    bool beginsSurname(char16_t unit) const { return m_surnameFirst[unit] != 0; }
    // When the name begins with a listed surname read otherwise than its
    // characters' first readings (单 SHAN, 尉迟 YU CHI): its length in units, and
    // the syllable of each of its characters; else 0.
    int surnameAt(QStringView name, std::array<quint16, 2>& ids) const;

private:
    TypedSyllables();
    quint16 idOf(const QByteArray& syllable);

    QByteArray m_letters;
    std::vector<qsizetype> m_syllableStarts{0};
    QHash<QByteArray, quint16> m_byText;
    std::vector<quint8> m_kinds;
    std::vector<quint16> m_letterIndex;
    int m_letterUnits = 0;
    std::vector<quint32> m_unitStarts; // into m_ids, one more than units
    std::vector<quint16> m_ids;
    QHash<char32_t, quint16> m_beyond;
    std::vector<quint8> m_surnameFirst;
    struct Surname {
        QString text;
        std::array<quint16, 2> ids;
    };
    std::vector<Surname> m_surnames;
};
