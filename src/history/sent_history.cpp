#include "history/sent_history.h"

#include "platform/app_error.h"
#include "platform/locale_formats.h"
#include "store/content_cipher.h"
#include "store/ole_date.h"
#include "store/sent_message_table.h"
#include "store/text_utils.h"

QString HistoryKeyword(const QString& boxText)
{
    return UpperAscii(TrimBlanks(boxText));
}

bool IsEmailHeader(const QString& firstNumber)
{
    return firstNumber.contains(u'@');
}

QString ShownText(const QString& cipher)
{
    try {
        return DecryptContent(cipher);
    } catch (const AppError&) {
        return cipher;
    }
}

QString HistoryTimeText(const QDateTime& time)
{
    return LocaleFormats::formatShortDateTime(time);
}

RecipientName SplitRecipientName(const QString& recorded)
{
    const qsizetype arrow = recorded.indexOf(QStringLiteral("->"));
    if (arrow < 0)
        return {TrimBlanks(recorded), {}};
    return {TrimBlanks(recorded.left(arrow)), TrimBlanks(recorded.mid(arrow + 2))};
}

QString OneLineText(const QString& text)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

QString MultiLineText(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    return lines;
}

std::vector<NumberHistoryRow> LoadNumberHistory(const QString& number, const QString& operatorName)
{
    std::vector<NumberHistoryRow> rows;
    for (const SentMessage& m : SentMessageTable::historyOfNumber(number, operatorName))
        rows.push_back({OleDate::toDateTime(m.time), ShownText(m.content)});
    return rows;
}

std::vector<MessageRecipient> LoadRecipients(qint64 messageKey)
{
    return MessageRecipientTable::ofMessage(messageKey);
}
