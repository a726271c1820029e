/*
 * Turns stored sendings into what the history windows display and search. Deciphering goes through
 * shownText, for list rows, number histories and personal texts alike, so they share its fallback
 * for unreadable ciphers. The other helpers reshape keywords, names and line breaks without
 * touching the store.
 */
#include "history/sent_history.h"

#include "platform/app_error.h"
#include "platform/locale_formats.h"
#include "store/content_cipher.h"
#include "store/ole_date.h"
#include "store/sent_message_table.h"
#include "store/text_utils.h"

QString historyKeyword(const QString& boxText)
{
    return upperAscii(trimBlanks(boxText));
}

bool isEmailHeader(const QString& firstNumber)
{
    return firstNumber.contains(u'@');
}

QString shownText(const QString& cipher)
{
    try {
        return DecryptContent(cipher);
    } catch (const AppError&) {
        return cipher;
    }
}

QString historyTimeText(const QDateTime& time)
{
    return LocaleFormats::formatShortDateTime(time);
}

RecipientName splitRecipientName(const QString& recorded)
{
    // Splits at the first arrow: "Ann -> Acme" gives "Ann" and "Acme", while "A->B->C" gives "A"
    // and "B->C". Without an arrow the company stays empty.
    const qsizetype arrow = recorded.indexOf(QStringLiteral("->"));
    if (arrow < 0)
        return {trimBlanks(recorded), {}};
    return {trimBlanks(recorded.left(arrow)), trimBlanks(recorded.mid(arrow + 2))};
}

QString oneLineText(const QString& text)
{
    QString line = text;
    // The pair goes first; otherwise "a\r\nb" would end up with two blanks instead of one.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

QString multiLineText(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    return lines;
}

std::vector<NumberHistoryRow> loadNumberHistory(const QString& number, const QString& operatorName)
{
    std::vector<NumberHistoryRow> rows;
    // The recipient's own text wins; when it is blank, the message's common content is used.
    for (const SentMessageTable::SentToNumber& m : SentMessageTable::sentToNumber(number, operatorName))
        rows.push_back({OleDate::toDateTime(m.message.time),
                        shownText(isBlank(m.ownText) ? m.message.content : m.ownText)});
    return rows;
}

std::vector<MessageRecipient> loadRecipients(qint64 messageKey)
{
    return MessageRecipientTable::ofMessage(messageKey);
}

QString recipientOwnText(const MessageRecipient& recipient)
{
    return isBlank(recipient.message) ? QString() : shownText(recipient.message);
}
