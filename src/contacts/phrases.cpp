#include "contacts/phrases.h"

#include "store/column_widths.h"
#include "store/text_utils.h"

int LongestPhrase()
{
    return ColumnWidth("ksmsbz", "content");
}

bool PhraseShown(const QString& category, const QString& filterText)
{
    const QString wanted = TrimBlanks(filterText);
    return wanted.isEmpty() || category.contains(wanted, Qt::CaseSensitive);
}

std::vector<Phrase> FilterPhrases(const std::vector<Phrase>& phrases, const QString& filterText)
{
    std::vector<Phrase> shown;
    for (const Phrase& phrase : phrases)
        if (PhraseShown(phrase.fl, filterText))
            shown.push_back(phrase);
    return shown;
}

QString PhraseRefusal(const QString& content)
{
    if (IsBlank(content))
        return QStringLiteral("请输入常用语内容");
    // Cutting it short unasked would store a phrase the operator never read.
    if (content.size() > LongestPhrase())
        return QStringLiteral("常用语最多%1个字，现在有%2个字，请删减后再确定")
            .arg(LongestPhrase())
            .arg(content.size());
    return {};
}

QString PhraseInsertedText(const QString& message, const QString& phrase)
{
    return TrimBlanks(message + u' ' + phrase);
}
