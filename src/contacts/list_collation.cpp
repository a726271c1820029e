#include "contacts/list_collation.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

namespace {
// A digit run weighs RunBase + its count of significant digits (at most
// LongestRun), then its digits four at a time (1 + their value): a longer
// number sorts after a shorter one, numbers of one length by their digits.
// Four to a weight, an 11-digit mobile number fits in the 64-bit prefix.
constexpr quint32 LongestRun = 63;
constexpr qsizetype DigitsPerWeight = 4;

struct Weights {
    std::vector<quint32> ofUnit = std::vector<quint32>(0x10000, 0);
    quint32 runBase = 0;
    int bits = 0; // of the largest weight
};

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Private-use characters share one weight: no book's text tells them apart,
// and without their 6,400 weights the rest fit in 16 bits, four to a prefix.
bool isPrivateUse(char16_t c)
{
    return c >= 0xE000 && c <= 0xF8FF;
}

Weights makeWeights()
{
    // Weighing each character alone and comparing texts weight by weight
    // gives the collator's order for the names, companies and numbers of a
    // book, at the cost of a table lookup per character instead of a sort
    // key per text.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, char16_t>> keyed;
    keyed.reserve(0x10000);
    for (quint32 unit = 0; unit < 0x10000; ++unit) {
        const char16_t c = char16_t(unit);
        // Digits other than 0 take the place of 0 as runs; surrogates go last.
        if (isSurrogate(c) || (isDigit(c) && c != u'0') || (isPrivateUse(c) && c != 0xE000))
            continue;
        keyed.emplace_back(collator.sortKey(QString(QChar(c))), c);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& x, const auto& y) { return x.first.compare(y.first) < 0; });
    // The Chinese collation puts Chinese characters before Latin letters;
    // the lists have always shown names in Latin letters first, so the
    // characters keep their pinyin order but come after every other script.
    std::stable_partition(keyed.begin(), keyed.end(),
                          [](const auto& k) { return QChar::script(char32_t(k.second)) != QChar::Script_Han; });
    Weights w;
    quint32 weight = 0;
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        if (i == 0 || keyed[i - 1].first.compare(keyed[i].first) != 0)
            ++weight;
        if (keyed[i].second == u'0') {
            w.runBase = ++weight;
            weight = w.runBase + LongestRun;
        }
        w.ofUnit[keyed[i].second] = weight;
    }
    for (quint32 unit = 0xE001; unit <= 0xF8FF; ++unit)
        w.ofUnit[unit] = w.ofUnit[0xE000];
    for (quint32 unit = 0xD800; unit <= 0xDFFF; ++unit)
        w.ofUnit[unit] = ++weight;
    w.bits = std::bit_width(weight);
    return w;
}

const Weights& weights()
{
    static const Weights w = makeWeights();
    return w;
}

// The weights of a text one at a time; 0 once it is read.
class Reader {
public:
    Reader(QStringView text, const Weights& w) : m_text(text), m_w(w) {}

    quint32 next()
    {
        if (m_digitsLeft > 0) {
            // Compared only with the same place of a run of the same length.
            quint32 value = 0;
            for (qsizetype n = std::min(m_digitsLeft, DigitsPerWeight); n > 0; --n, --m_digitsLeft)
                value = value * 10 + quint32(m_text[m_at++].unicode() - u'0');
            return 1 + value;
        }
        if (m_at >= m_text.size())
            return 0;
        const char16_t c = m_text[m_at].unicode();
        if (!isDigit(c)) {
            ++m_at;
            return m_w.ofUnit[c];
        }
        while (m_at < m_text.size() && m_text[m_at].unicode() == u'0')
            ++m_at;
        qsizetype end = m_at;
        while (end < m_text.size() && isDigit(m_text[end].unicode()))
            ++end;
        m_digitsLeft = end - m_at;
        return m_w.runBase + quint32(std::min<qsizetype>(m_digitsLeft, LongestRun));
    }

private:
    QStringView m_text;
    const Weights& m_w;
    qsizetype m_at = 0;
    qsizetype m_digitsLeft = 0;
};
} // namespace

namespace ListCollation {
int compare(QStringView a, QStringView b, Digits digits)
{
    if (digits == Digits::AsWritten)
        return a.compare(b, Qt::CaseSensitive);
    const Weights& w = weights();
    Reader x(a, w);
    Reader y(b, w);
    for (;;) {
        const quint32 wx = x.next();
        const quint32 wy = y.next();
        if (wx != wy)
            return wx < wy ? -1 : 1;
        if (wx == 0)
            break;
    }
    return a.compare(b, Qt::CaseSensitive);
}

quint64 prefix(QStringView text, Digits digits)
{
    if (digits == Digits::AsWritten) {
        // Four bits a character: 0 for the end, 1 below the digits, 2-11 the
        // digits, 12 above them; sixteen characters hold a whole number.
        quint64 packed = 0;
        for (qsizetype i = 0; i < 16; ++i) {
            quint64 code = 0;
            if (i < text.size()) {
                const char16_t c = text[i].unicode();
                code = c < u'0' ? 1 : c <= u'9' ? 2 + quint64(c - u'0') : 12;
            }
            packed = packed << 4 | code;
        }
        return packed;
    }
    const Weights& w = weights();
    Reader r(text, w);
    quint64 packed = 0;
    quint32 weight = 1;
    for (int n = 64 / w.bits; n > 0; --n) {
        weight = weight ? r.next() : 0;
        packed = packed << w.bits | weight;
    }
    return packed;
}
} // namespace ListCollation
