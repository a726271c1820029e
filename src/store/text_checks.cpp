/*
 * Normalises and checks mobile numbers, e-mail addresses and file names. Both mobile checks end in
 * the same eleven-digit test and differ only in the text they hand to it.
 */
#include "store/text_checks.h"

#include "store/text_utils.h"

namespace {
bool isElevenDigitMobile(const QString& t)
{
    // The size is tested first, so front() is never called on an empty text.
    if (t.size() != 11 || t.front() != u'1')
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
} // namespace

QString mobileNumberKey(const QString& text)
{
    QString t = trimBlanks(text);
    // Only one zero goes: "0013900000001" keeps its second one and fails the check.
    if (t.size() > 2 && t.front() == u'0')
        t = trimBlanks(t.mid(1));
    return t;
}

bool IsMobileNumber(const QString& text)
{
    return isElevenDigitMobile(mobileNumberKey(text));
}

bool IsMobileNumberStrict(const QString& text)
{
    return isElevenDigitMobile(trimBlanks(text));
}

bool IsValidEmail(const QString& text)
{
    const QString t = trimBlanks(lowerAscii(text));
    if (t.isEmpty())
        return false;
    // Positions counted from 1 as the rule states them: both at 2 or later.
    const qsizetype at = t.indexOf(u'@');
    const qsizetype dot = t.indexOf(u'.');
    // The indexes count from 0, so >= 1 is position 2 or later; a missing character gives -1 and
    // fails too.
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
