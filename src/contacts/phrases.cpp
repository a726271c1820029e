#include "contacts/phrases.h"

#include "store/column_widths.h"
#include "store/text_utils.h"

int longestPhrase()
{
    return columnWidth("ksmsbz", "content");
}

bool phraseShown(const QString& category, const QString& filterText)
{
    const QString wanted = trimBlanks(filterText);
    return wanted.isEmpty() || category.contains(wanted, Qt::CaseSensitive);
}

std::vector<Phrase> filterPhrases(const std::vector<Phrase>& phrases, const QString& filterText)
{
    std::vector<Phrase> shown;
    for (const Phrase& phrase : phrases)
        if (phraseShown(phrase.fl, filterText))
            shown.push_back(phrase);
    return shown;
}

QString phraseRefusal(const QString& content)
{
    if (isBlank(content))
        return QStringLiteral("请输入常用语内容");
    // Cutting it short unasked would store a phrase the operator never read.
    if (content.size() > longestPhrase())
        return QStringLiteral("常用语最多%1个字，现在有%2个字，请删减后再确定")
            .arg(longestPhrase())
            .arg(content.size());
    return {};
}

QString phraseInsertedText(const QString& message, const QString& phrase)
{
    return trimBlanks(message + u' ' + phrase);
}
