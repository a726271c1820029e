#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <span>
#include <vector>

class TypedSyllables;

// Letters typed into a code box matched against the readings of a text, as a
// phone's contact search does: the text's characters one after another, each
// typed by one of its syllables whole or by its leading letters, so zhangsan,
// zhangs, zhsan and zs all type 张三, and xian types both 西安 and 先. Every
// reading of a character counts (重庆 is CQ as well as ZQ), and a name's
// polyphonic surname reads as a surname (单田芳 is STF). What the initials of
// the readings type is typed this way too, so the codes a text may be typed
// with need not be kept per contact: the syllables are looked up per
// character, in a table of the dictionary's that every text shares.
//
// Blanks and characters without a reading are passed over, as the stored code
// leaves them out; a digit or a sign cannot be typed with letters and ends a
// match. Built once per search (a few tenths of a millisecond), then tested
// against each row.
class PinyinMatch {
public:
    // The letters as a code box holds them (ASCII letters, case ignored).
    // Anything else, or more letters than any name could be typed with,
    // matches nothing.
    explicit PinyinMatch(const QString& letters);

    bool isUsable() const { return m_length > 0; }
    // The letters type the text from its first character on; a listed surname
    // at the start of a name also reads as such.
    bool matchesNameStart(QStringView name) const { return matchesFromStart(name, true); }
    // The same without surnames (a group's name).
    bool matchesStart(QStringView text) const { return matchesFromStart(text, false); }
    // The letters type a run of the text's characters, from any of them on
    // (the company box finds its code anywhere in the company).
    bool matchesWithin(QStringView text) const;
    // matchesWithin for each row of a column of texts laid end to end (row r
    // is units[starts[r], starts[r + 1])), in one sweep: found[r] becomes 1
    // for every row found; rows found already are passed over.
    void markWithin(const char16_t* units, const quint32* starts, int rows, quint8* found) const;

private:
    bool matchesFromStart(QStringView text, bool asName) const;
    bool within(const char16_t* units, qsizetype size) const;
    // Positions of the typed letters reached, one bit each, after one more
    // character with these syllables from the positions reached before it.
    quint64 advance(quint64 reach, std::span<const quint16> ids) const;
    // The same for a unit typed by letters, from its own row of m_unitCommon.
    quint64 advanceUnit(quint64 reach, quint16 letterIndex) const;
    quint64 rangeFrom(int position, int letters) const
    {
        return ((quint64(1) << letters) - 1) << (position + 1);
    }

    static constexpr quint8 PairMark = 0xFF;
    const TypedSyllables* m_table = nullptr;
    int m_length = 0;
    quint64 m_done = 0; // the bit of the position after the last letter
    // Letters each syllable has in common with the typed ones from a position
    // on: m_common[id * length + position].
    std::vector<quint8> m_common;
    // Per unit typed by letters (TypedSyllables::letterIndexOf), the most
    // letters one of its syllables has in common with the typed ones from
    // each position on: m_unitCommon[index * length + position].
    std::vector<quint8> m_unitCommon;
    // Per UTF-16 unit, the most typed letters from the first on that one of
    // its syllables begins with; PairMark for a surrogate pair's high half.
    std::vector<quint8> m_startLetters;
    // A bit per unit whose m_startLetters is not 0.
    std::vector<quint64> m_mayStart;
};
