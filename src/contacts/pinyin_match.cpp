#include "contacts/pinyin_match.h"

#include "store/pinyin_code.h"

#include <algorithm>
#include <bit>

namespace {
// Bits of a 64-bit word stand for the positions in the typed letters, the
// last for the position after them.
constexpr int MostLetters = 63;
using Kind = TypedSyllables::Kind;
} // namespace

PinyinMatch::PinyinMatch(const QString& letters)
{
    if (letters.size() > MostLetters)
        return;
    const QByteArray typed = syllableText(letters);
    if (typed.isEmpty())
        return;
    m_table = &TypedSyllables::instance();
    m_length = int(typed.size());
    m_done = quint64(1) << m_length;
    const std::size_t n = std::size_t(m_length);
    const int syllables = m_table->count();
    m_common.assign(std::size_t(syllables) * n, 0);
    for (int id = 0; id < syllables; ++id) {
        const QByteArrayView syllable = m_table->syllable(id);
        for (int p = 0; p < m_length; ++p) {
            int common = 0;
            while (common < syllable.size() && p + common < m_length && syllable[common] == typed[p + common])
                ++common;
            m_common[std::size_t(id) * n + std::size_t(p)] = quint8(common);
        }
    }
    // What a character's syllables have in common with the typed letters is
    // all a match needs of it: from position p they reach p + 1 up to the
    // longest of them, so only the longest is kept.
    m_unitCommon.assign(std::size_t(m_table->letterUnitCount()) * n, 0);
    m_startLetters.assign(0x10000, 0);
    for (char32_t unit = 0; unit < 0x10000; ++unit) {
        const Kind kind = m_table->kindOf(char16_t(unit));
        if (kind == Kind::Pair)
            m_startLetters[unit] = PairMark;
        if (kind != Kind::Letters)
            continue;
        quint8* most = &m_unitCommon[std::size_t(m_table->letterIndexOf(char16_t(unit))) * n];
        for (quint16 id : m_table->of(char16_t(unit)))
            for (std::size_t p = 0; p < n; ++p)
                most[p] = std::max(most[p], m_common[std::size_t(id) * n + p]);
        m_startLetters[unit] = most[0];
    }
    m_mayStart.assign(0x10000 / 64, 0);
    for (char32_t unit = 0; unit < 0x10000; ++unit)
        if (m_startLetters[unit] != 0)
            m_mayStart[unit >> 6] |= quint64(1) << (unit & 63);
}

quint64 PinyinMatch::advance(quint64 reach, std::span<const quint16> ids) const
{
    quint64 next = 0;
    for (quint64 left = reach; left; left &= left - 1) {
        const int p = std::countr_zero(left);
        for (quint16 id : ids) {
            const int n = m_common[std::size_t(id) * std::size_t(m_length) + std::size_t(p)];
            if (n > 0)
                next |= rangeFrom(p, n);
        }
    }
    return next;
}

quint64 PinyinMatch::advanceUnit(quint64 reach, quint16 letterIndex) const
{
    const quint8* most = &m_unitCommon[std::size_t(letterIndex) * std::size_t(m_length)];
    quint64 next = 0;
    for (quint64 left = reach; left; left &= left - 1) {
        const int p = std::countr_zero(left);
        if (most[p])
            next |= rangeFrom(p, most[p]);
    }
    return next;
}

bool PinyinMatch::matchesFromStart(QStringView name, bool asName) const
{
    if (m_length == 0)
        return false;
    qsizetype i = 0;
    while (i < name.size() && name[i].unicode() <= u' ')
        ++i;
    if (i == name.size())
        return false;
    const char16_t first = name[i].unicode();
    std::array<quint16, 2> surnameIds{};
    int surnameLength = 0;
    if (asName && m_table->beginsSurname(first)) {
        surnameLength = m_table->surnameAt(name.sliced(i), surnameIds);
    } else if (m_startLetters[first] == 0 && m_table->kindOf(first) == Kind::Letters) {
        // Most names fail here, on their first character.
        return false;
    }
    const qsizetype surnameBegin = i;
    quint64 reach = 1;
    for (; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        const Kind kind = m_table->kindOf(unit);
        if (kind == Kind::Letters) {
            quint64 next = advanceUnit(reach, m_table->letterIndexOf(unit));
            if (i - surnameBegin < surnameLength)
                next |= advance(reach, std::span<const quint16>(&surnameIds[std::size_t(i - surnameBegin)], 1));
            reach = next;
        } else if (kind == Kind::Blocking) {
            return false;
        } else if (kind == Kind::Pair && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            std::span<const quint16> ids;
            if (m_table->kindOfPoint(QChar::surrogateToUcs4(unit, name[i + 1].unicode()), ids) != Kind::Letters) {
                ++i;
                continue;
            }
            reach = advance(reach, ids);
            ++i;
        } else {
            continue;
        }
        if (reach & m_done)
            return true;
        if (reach == 0)
            return false;
    }
    return false;
}

bool PinyinMatch::matchesWithin(QStringView text) const
{
    return m_length > 0 && within(text.utf16(), text.size());
}

void PinyinMatch::markWithin(const char16_t* units, const quint32* starts, int rows, quint8* found) const
{
    if (m_length == 0)
        return;
    for (int row = 0; row < rows; ++row)
        if (!found[row] && within(units + starts[row], qsizetype(starts[row + 1] - starts[row])))
            found[row] = 1;
}

inline bool PinyinMatch::within(const char16_t* units, qsizetype size) const
{
    const quint8* startLetters = m_startLetters.data();
    const quint64* mayStart = m_mayStart.data();
    quint64 reach = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        // Nothing reached yet: only a match that begins here counts. Most
        // units begin none, which a table small enough to stay in the
        // processor's nearest cache tells.
        if (reach == 0 && !((mayStart[unit >> 6] >> (unit & 63)) & 1))
            continue;
        const quint8 start = startLetters[unit];
        if (reach == 0 && start != PairMark) {
            if (start != 0) {
                reach = rangeFrom(0, start);
                if (reach & m_done)
                    return true;
            }
            continue;
        }
        const quint16 letterIndex = m_table->letterIndexOf(unit);
        const Kind kind = letterIndex != TypedSyllables::NotLetters ? Kind::Letters : m_table->kindOf(unit);
        if (kind == Kind::Letters) {
            reach = advanceUnit(reach | 1, letterIndex);
        } else if (kind == Kind::Blocking) {
            reach = 0;
            continue;
        } else if (kind == Kind::Pair && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            std::span<const quint16> ids;
            if (m_table->kindOfPoint(QChar::surrogateToUcs4(unit, units[i + 1]), ids) == Kind::Letters)
                reach = advance(reach | 1, ids);
            ++i;
        } else {
            continue;
        }
        if (reach & m_done)
            return true;
    }
    return false;
}
