#include "store/pinyin_code.h"

#include "store/text_utils.h"

// Placeholder until the dictionary is in: ASCII is copied, other characters add nothing.
QString LookupCode(const QByteArray&, int)
{
    return {};
}

QString CodeOf(const QString& text, int)
{
    QString out;
    for (QChar c : text)
        if (c.unicode() < 128)
            out += c;
    return TrimBlanks(out);
}

QString PinyinCode(const QString& text)
{
    return CodeOf(text, 3).left(6);
}
