#include "store/sent_message_record.h"

#include "store/contact_table.h"
#include "store/content_cipher.h"
#include "store/database.h"
#include "store/message_recipient_table.h"
#include "store/ole_date.h"
#include "store/sent_message_table.h"

qint64 RecordSentMessage(const SentMessageRecord& record, std::vector<qint64>* stampedContacts)
{
    SentMessage header;
    header.time = OleDate::fromDateTime(record.time);
    header.operatorName = record.operatorName;
    header.firstNumber = record.firstNumber;
    header.firstName = record.firstName;
    header.content = EncryptContent(record.text);

    Transaction transaction;
    const qint64 key = SentMessageTable::insert(header);
    std::vector<MessageRecipient> rows;
    rows.reserve(record.recipients.size());
    QStringList numbers;
    for (const SentMessageRecord::Recipient& r : record.recipients) {
        MessageRecipient row;
        row.messageKey = key;
        row.mainId = key;
        row.number = r.number;
        row.name = r.name;
        rows.push_back(row);
        numbers << r.number;
    }
    MessageRecipientTable::insertAll(rows);
    std::vector<qint64> stamped;
    if (record.stampContacts)
        stamped = ContactTable::stampLastDate(numbers, OleDate::fromDate(record.time.date()));
    transaction.commit();
    if (stampedContacts)
        *stampedContacts = std::move(stamped);
    return key;
}
