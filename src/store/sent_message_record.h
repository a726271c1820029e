#pragma once
#include <QDateTime>
#include <QString>

#include <vector>

// One sending as the SMS and e-mail composers record it, once the gateway or
// the mail server has accepted it.
struct SentMessageRecord {
    QDateTime time;
    QString operatorName;
    QString firstNumber; // rcv_number: the typed number, or the first list row's
    QString firstName;   // rcv_name
    QString text;        // plain; stored enciphered
    struct Recipient {
        QString number;
        QString name;
        // The recipient's own text when a personal send gave it another than
        // the header's; plain here, enciphered in MESSAGE.
        QString text;
    };
    std::vector<Recipient> recipients;
    // SMS: the first contact with each recipient's number gets the day of
    // sending as its last SMS date. E-mails stamp nothing.
    bool stampContacts = false;
};

// Writes the header, its recipient rows (ID and MAIN_ID both the header's key)
// and the contacts' stamps in one transaction: all of it or, on a failure
// (DataError), none of it. Returns the header's key; the ids of the stamped
// contacts go to stampedContacts when given (so the contact book can follow).
qint64 recordSentMessage(const SentMessageRecord& record, std::vector<qint64>* stampedContacts = nullptr);

// A paid sending is on record before its request leaves, so that a crash, a
// cut connection or a cancelled wait never loses a message the gateway may
// have charged. recordPendingMessage writes the header and its recipients with
// a pending mark in one transaction and returns the header's key (DataError:
// nothing written, and nothing must be sent). completePendingMessage, once the
// gateway confirmed, removes the mark and stamps the contacts in one
// transaction; discardPendingMessage, once it refused, removes the record.
qint64 recordPendingMessage(const SentMessageRecord& record);
void completePendingMessage(qint64 key, const SentMessageRecord& record,
                            std::vector<qint64>* stampedContacts = nullptr);
void discardPendingMessage(qint64 key);

// A personal send goes out as several requests under one header, and its
// recipients go on record a few requests ahead of the requests that carry
// them: the header stays pending (recordPendingMessage with no recipients)
// until the last request has its answer. addPendingRecipients writes rows
// under the header in one transaction and returns their ids;
// removePendingRecipients takes back the rows of a request that was refused
// or never left. completePendingMessage then closes the header with the
// recipients that were sent.
std::vector<qint64> addPendingRecipients(qint64 key, const std::vector<SentMessageRecord::Recipient>& recipients);
void removePendingRecipients(const std::vector<qint64>& rowIds);
