#pragma once
#include <QString>

#include <vector>

class QSqlQuery;

// One row of KSMS_C: a recipient of a sent message. Both ID and MAIN_ID hold
// the header's key (sauto); the history joins on ID and lists by MAIN_ID.
struct MessageRecipient {
    qint64 rowId = 0;      // auto
    qint64 messageKey = 0; // ID
    qint64 mainId = 0;     // MAIN_ID
    QString number;        // RECEIVE_NUMBER: mobile number or e-mail address
    QString name;          // RECEIVE_USERNAME
    QString message;       // MESSAGE: the recipient's own text, enciphered, when it differs from the header's
    QString unitId;        // RECEIVE_UNIT_ID, written empty
};

namespace MessageRecipientTable {
QString selectColumns();
MessageRecipient readRecipient(const QSqlQuery& query, int firstColumn = 0);

// One prepared statement for all rows; the caller holds the transaction.
// Returns the new rows' ids (auto), in the order given.
std::vector<qint64> insertAll(const std::vector<MessageRecipient>& recipients);

// These rows; the caller holds the transaction.
void removeRows(const std::vector<qint64>& rowIds);

// Every row of the header; the caller holds the transaction.
void removeOfMessage(qint64 messageKey);

// The rows whose MAIN_ID is the header's key, in the order they were written.
std::vector<MessageRecipient> ofMessage(qint64 messageKey);
} // namespace MessageRecipientTable
