/*
 * Trims and folds text by plain character codes, independent of locale.
 */
#include "store/text_utils.h"

QString trimBlanks(const QString& text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text.at(b).unicode() <= u' ')
        ++b;
    // Stopping at b keeps an all-blank text from running past its start: b == e then yields an
    // empty result.
    while (e > b && text.at(e - 1).unicode() <= u' ')
        --e;
    // Text with nothing to trim is returned as it is, sharing its data instead of copying.
    return (b == 0 && e == text.size()) ? text : text.mid(b, e - b);
}

QString upperAscii(QString text)
{
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return text;
}

QString lowerAscii(QString text)
{
    for (QChar& c : text)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return text;
}

bool isBlank(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > u' ')
            return false;
    return true;
}
