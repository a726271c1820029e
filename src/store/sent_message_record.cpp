#include "store/sent_message_record.h"

#include "store/contact_table.h"
#include "store/content_cipher.h"
#include "store/database.h"
#include "store/message_recipient_table.h"
#include "store/ole_date.h"
#include "store/pending_send_table.h"
#include "store/sent_message_table.h"

namespace {
std::vector<MessageRecipient> recipientRows(qint64 key, const std::vector<SentMessageRecord::Recipient>& recipients)
{
    std::vector<MessageRecipient> rows;
    rows.reserve(recipients.size());
    for (const SentMessageRecord::Recipient& r : recipients) {
        MessageRecipient row;
        row.messageKey = key;
        row.mainId = key;
        row.number = r.number;
        row.name = r.name;
        if (!r.text.isEmpty())
            row.message = EncryptContent(r.text);
        rows.push_back(row);
    }
    return rows;
}

// Header and recipient rows; the caller holds the transaction.
qint64 writeRecord(const SentMessageRecord& record)
{
    SentMessage header;
    header.time = OleDate::fromDateTime(record.time);
    header.operatorName = record.operatorName;
    header.firstNumber = record.firstNumber;
    header.firstName = record.firstName;
    header.content = EncryptContent(record.text);

    const qint64 key = SentMessageTable::insert(header);
    MessageRecipientTable::insertAll(recipientRows(key, record.recipients));
    return key;
}

std::vector<qint64> stampContacts(const SentMessageRecord& record)
{
    if (!record.stampContacts)
        return {};
    QStringList numbers;
    numbers.reserve(qsizetype(record.recipients.size()));
    for (const SentMessageRecord::Recipient& r : record.recipients)
        numbers << r.number;
    return ContactTable::stampLastDate(numbers, OleDate::fromDate(record.time.date()));
}
} // namespace

qint64 recordSentMessage(const SentMessageRecord& record, std::vector<qint64>* stampedContacts)
{
    Transaction transaction;
    const qint64 key = writeRecord(record);
    std::vector<qint64> stamped = stampContacts(record);
    transaction.commit();
    if (stampedContacts)
        *stampedContacts = std::move(stamped);
    return key;
}

qint64 recordPendingMessage(const SentMessageRecord& record)
{
    Transaction transaction;
    PendingSendTable::ensure();
    const qint64 key = writeRecord(record);
    PendingSendTable::mark(key, OleDate::fromDateTime(record.time));
    transaction.commit();
    return key;
}

void completePendingMessage(qint64 key, const SentMessageRecord& record, std::vector<qint64>* stampedContacts)
{
    Transaction transaction;
    PendingSendTable::unmark(key);
    std::vector<qint64> stamped = stampContacts(record);
    transaction.commit();
    if (stampedContacts)
        *stampedContacts = std::move(stamped);
}

void discardPendingMessage(qint64 key)
{
    Transaction transaction;
    MessageRecipientTable::removeOfMessage(key);
    SentMessageTable::remove(key);
    PendingSendTable::unmark(key);
    transaction.commit();
}

std::vector<qint64> addPendingRecipients(qint64 key, const std::vector<SentMessageRecord::Recipient>& recipients)
{
    Transaction transaction;
    std::vector<qint64> ids = MessageRecipientTable::insertAll(recipientRows(key, recipients));
    transaction.commit();
    return ids;
}

void removePendingRecipients(const std::vector<qint64>& rowIds)
{
    if (rowIds.empty())
        return;
    Transaction transaction;
    MessageRecipientTable::removeRows(rowIds);
    transaction.commit();
}
