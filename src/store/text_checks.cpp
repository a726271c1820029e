#include "store/text_checks.h"

#include "store/text_utils.h"

namespace {
bool isElevenDigitMobile(const QString& t)
{
    if (t.size() != 11 || t.front() != u'1')
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
} // namespace

QString MobileNumberKey(const QString& text)
{
    QString t = TrimBlanks(text);
    if (t.size() > 2 && t.front() == u'0')
        t = TrimBlanks(t.mid(1));
    return t;
}

bool IsMobileNumber(const QString& text)
{
    return isElevenDigitMobile(MobileNumberKey(text));
}

bool IsMobileNumberStrict(const QString& text)
{
    return isElevenDigitMobile(TrimBlanks(text));
}

bool IsValidEmail(const QString& text)
{
    const QString t = TrimBlanks(LowerAscii(text));
    if (t.isEmpty())
        return false;
    // Positions counted from 1 as the rule states them: both at 2 or later.
    const qsizetype at = t.indexOf(u'@');
    const qsizetype dot = t.indexOf(u'.');
    return at >= 1 && dot >= 1 && t.back() != u'.' && !t.contains(u' ');
}

QString CleanFileName(const QString& text)
{
    static const QString removed = QStringLiteral("/:\\|*<>\uFF0C");
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!removed.contains(c))
            out += c;
    return out;
}
