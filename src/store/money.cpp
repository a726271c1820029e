#include "store/money.h"

#include "platform/locale_formats.h"
#include "store/text_utils.h"

#include <cmath>
#include <limits>

Money Money::fromDouble(double value)
{
    return Money(qint64(std::llround(value * 10000.0)));
}

std::optional<Money> Money::parse(const QString& text)
{
    const QString t = trimBlanks(text);
    const QChar sep = LocaleFormats::decimalSeparator();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 100;
    qint64 whole = 0;
    int wholeDigits = 0;
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++wholeDigits) {
        whole = whole * 10 + (t[i].unicode() - u'0');
        if (whole > limit / 10000)
            return std::nullopt;
    }
    qint64 fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == sep) {
        ++i;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++fractionDigits) {
            const int d = t[i].unicode() - u'0';
            if (fractionDigits < 4)
                fraction = fraction * 10 + d;
            else if (fractionDigits == 4)
                roundUp = d >= 5;
        }
    }
    if (i != t.size() || wholeDigits + fractionDigits == 0)
        return std::nullopt;
    for (int d = std::min(fractionDigits, 4); d < 4; ++d)
        fraction *= 10;
    qint64 units = whole * 10000 + fraction + (roundUp ? 1 : 0);
    return Money(negative ? -units : units);
}

QString Money::toText() const
{
    const bool negative = m_units < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(m_units) : quint64(m_units);
    QString text = QString::number(magnitude / 10000);
    quint64 fraction = magnitude % 10000;
    if (fraction != 0) {
        QString digits = QString::number(fraction).rightJustified(4, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += LocaleFormats::decimalSeparator() + digits;
    }
    return negative ? u'-' + text : text;
}
