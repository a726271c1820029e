#include "contacts/pinyin_match.h"

#include "store/pinyin_code.h"

#include <algorithm>
#include <bit>

namespace {
// Bits of a 64-bit word stand for the positions in the typed letters, the
// last for the position after them.
constexpr int MostLetters = 63;
} // namespace

PinyinMatch::PinyinMatch(const QString& letters)
{
    if (letters.isEmpty() || letters.size() > MostLetters)
        return;
    QByteArray typed;
    typed.reserve(letters.size());
    for (QChar c : letters) {
        char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            u = char16_t(u - (u'a' - u'A'));
        if (u < u'A' || u > u'Z')
            return;
        typed += char(u);
    }
    m_table = &TypedSyllables::instance();
    m_length = int(typed.size());
    m_done = quint64(1) << m_length;
    const int syllables = m_table->count();
    m_common.assign(std::size_t(syllables) * std::size_t(m_length), 0);
    for (int id = 0; id < syllables; ++id) {
        const QByteArrayView syllable = m_table->syllable(id);
        for (int p = 0; p < m_length; ++p) {
            int n = 0;
            while (n < syllable.size() && p + n < m_length && syllable[n] == typed[p + n])
                ++n;
            m_common[std::size_t(id) * std::size_t(m_length) + std::size_t(p)] = quint8(n);
        }
    }
    m_startLetters.assign(0x10000, 0);
    for (char32_t unit = 0; unit < 0x10000; ++unit) {
        const TypedSyllables::Kind kind = m_table->kindOf(char16_t(unit));
        if (kind == TypedSyllables::Kind::Pair) {
            m_startLetters[unit] = PairMark;
            continue;
        }
        if (kind != TypedSyllables::Kind::Letters)
            continue;
        quint8 most = 0;
        for (quint16 id : m_table->of(char16_t(unit)))
            most = std::max(most, m_common[std::size_t(id) * std::size_t(m_length)]);
        m_startLetters[unit] = most;
    }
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
    } else if (m_startLetters[first] == 0 && m_table->kindOf(first) == TypedSyllables::Kind::Letters) {
        // Most names fail here, on their first character.
        return false;
    }
    const qsizetype surnameEnd = i + surnameLength;
    quint64 reach = 1;
    std::array<quint16, 8> withSurname{};
    for (; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        std::span<const quint16> ids;
        TypedSyllables::Kind kind = m_table->kindOf(unit);
        if (kind == TypedSyllables::Kind::Pair && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            kind = m_table->kindOfPoint(QChar::surrogateToUcs4(unit, name[i + 1].unicode()), ids);
            ++i;
        } else if (kind == TypedSyllables::Kind::Letters) {
            ids = m_table->of(unit);
        }
        if (kind == TypedSyllables::Kind::Blocking)
            return false;
        if (kind != TypedSyllables::Kind::Letters)
            continue;
        if (i < surnameEnd && ids.size() < withSurname.size()) {
            std::copy(ids.begin(), ids.end(), withSurname.begin());
            withSurname[ids.size()] = surnameIds[std::size_t(i - (surnameEnd - surnameLength))];
            ids = std::span<const quint16>(withSurname.data(), ids.size() + 1);
        }
        reach = advance(reach, ids);
        if (reach & m_done)
            return true;
        if (reach == 0)
            return false;
    }
    return false;
}

bool PinyinMatch::matchesWithin(QStringView text) const
{
    if (m_length == 0)
        return false;
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    quint64 reach = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        const quint8 start = m_startLetters[unit];
        // Nothing reached yet: only a match that begins here counts, which the
        // table answers for the unit at once.
        if (reach == 0 && start != PairMark) {
            if (start != 0) {
                reach = rangeFrom(0, start);
                if (reach & m_done)
                    return true;
            }
            continue;
        }
        std::span<const quint16> ids;
        TypedSyllables::Kind kind = m_table->kindOf(unit);
        if (kind == TypedSyllables::Kind::Pair && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            kind = m_table->kindOfPoint(QChar::surrogateToUcs4(unit, units[i + 1]), ids);
            ++i;
        } else if (kind == TypedSyllables::Kind::Letters) {
            ids = m_table->of(unit);
        }
        if (kind == TypedSyllables::Kind::Blocking) {
            reach = 0;
            continue;
        }
        if (kind != TypedSyllables::Kind::Letters)
            continue;
        reach = advance(reach | 1, ids);
        if (reach & m_done)
            return true;
    }
    return false;
}
