#pragma once
#include <QString>

// Trimming removes blanks and control characters (every character up to and
// including the space) at both ends; unlike QString::trimmed it keeps the
// ideographic space and other Unicode blanks. Case folding changes only the
// ASCII letters.
QString trimBlanks(const QString& text);
QString upperAscii(QString text);
QString lowerAscii(QString text);
bool isBlank(const QString& text); // empty after trimBlanks

// True when the text, its ASCII letters folded to capitals, contains the
// needle, whose letters the caller has folded already. Defined here because
// the contact filters run it for every contact of the book.
inline bool containsFoldedAscii(QStringView text, QStringView upperNeedle)
{
    const qsizetype n = upperNeedle.size();
    const qsizetype last = text.size() - n;
    const char16_t* h = text.utf16();
    const char16_t* w = upperNeedle.utf16();
    for (qsizetype i = 0; i <= last; ++i) {
        qsizetype k = 0;
        for (; k < n; ++k) {
            char16_t c = h[i + k];
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - 32);
            if (c != w[k])
                break;
        }
        if (k == n)
            return true;
    }
    return false;
}
