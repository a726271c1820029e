#pragma once
#include <QString>

#include <optional>
#include <vector>

class QSqlQuery;

// One row of KSMS_F: the header of one sending, SMS and e-mail alike. A header
// is an e-mail exactly when its first recipient's number holds "@".
struct SentMessage {
    qint64 key = 0;       // sauto
    double time = 0;      // TIME, an OLE date with the time of day
    QString operatorName; // USERNAME
    QString firstNumber;  // rcv_number
    QString firstName;    // rcv_name
    QString content;      // CONTENT, enciphered with the content cipher
    QString id;           // ID, written empty
    QString unitId;       // UNIT_ID, written empty
};

// A header with the number of its recipient rows, as the history lists show it.
struct SentMessageListRow {
    SentMessage message;
    int recipientCount = 0; // zs
};

namespace SentMessageTable {
QString selectColumns();
SentMessage readSentMessage(const QSqlQuery& query, int firstColumn = 0);

// Returns the new header's key.
qint64 insert(const SentMessage& message);
void remove(qint64 key);
std::optional<SentMessage> find(qint64 key);

// The operator's headers sent at or after `from` and before `to` (OLE dates),
// each with its recipient count (0 for a header without recipients), newest first.
std::vector<SentMessageListRow> listForOperator(const QString& operatorName, double from, double to);

// Every header of the operator with a recipient row for exactly this number,
// newest first; a header that holds the number twice comes twice.
std::vector<SentMessage> historyOfNumber(const QString& number, const QString& operatorName);

// The same, each header with the MESSAGE of the number's row: the text this
// recipient got when a personal send gave it its own (enciphered; empty when
// the recipient got the header's text).
struct SentToNumber {
    SentMessage message;
    QString ownText;
};
std::vector<SentToNumber> sentToNumber(const QString& number, const QString& operatorName);
} // namespace SentMessageTable
