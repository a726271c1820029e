#pragma once
#include "store/message_recipient_table.h"

#include <QDateTime>
#include <QString>

#include <vector>

// What the SMS and e-mail histories make of the sent messages, which share
// their tables: the operator sees only his or her own, texts deciphered.

// The keyword as the filters take it: trimmed, ASCII letters upper-cased.
QString historyKeyword(const QString& boxText);

// A header is an e-mail exactly when its first recipient's number holds "@".
bool isEmailHeader(const QString& firstNumber);

// The stored text deciphered; a text the cipher cannot read shows as it is
// stored, so one damaged row does not hide the whole history.
QString shownText(const QString& cipher);

// Date and time of a sending as the history windows show it (short date, then
// the time of day).
QString historyTimeText(const QDateTime& time);

// A recipient's recorded name split for the number history's boxes: the
// composer records a chosen contact as name "->" company, a typed number with
// the name alone.
struct RecipientName {
    QString name;
    QString company;
};
RecipientName splitRecipientName(const QString& recorded);

// A text as one line of a grid: line breaks become blanks.
QString oneLineText(const QString& text);
// A stored text with its CR line breaks as a text box wants them.
QString multiLineText(const QString& text);

// One line of a number's history.
struct NumberHistoryRow {
    QDateTime time;
    QString text; // deciphered
};
std::vector<NumberHistoryRow> loadNumberHistory(const QString& number, const QString& operatorName);

// The recipient rows of one sending, in the order they were written.
std::vector<MessageRecipient> loadRecipients(qint64 messageKey);
// The text this recipient got when a personal send gave it its own,
// deciphered; empty when it got the header's text.
QString recipientOwnText(const MessageRecipient& recipient);
