/*
 * Checks how a sent message is stored and read back: one header row in KSMS_F, one row per
 * recipient in KSMS_C, and a date stamp on matching contacts. The helpers build a record, send it
 * through recordSentMessage and return the header's key, which the tests then use to find the
 * rows. Some checks read the tables with plain SQL to see the stored form; others go through the
 * table classes. Each test first creates its own TestEnvironment, and the row counts and lists
 * assume that the tables start empty.
 */
#include "store/contact_table.h"
#include "store/content_cipher.h"
#include "store/data_error.h"
#include "store/database.h"
#include "store/message_recipient_table.h"
#include "store/ole_date.h"
#include "store/sent_message_record.h"
#include "store/sent_message_table.h"
#include "support/test_environment.h"

#include <QSqlQuery>
#include <QTest>

namespace {
QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Stores one message and returns its key. Contact stamping follows the sms flag, so passing false
// records an email.
qint64 record(const char* time, const QString& text, const QStringList& numbers,
              const QString& operatorName = QStringLiteral("张三"), bool sms = true)
{
    SentMessageRecord r;
    r.time = at(time);
    r.operatorName = operatorName;
    // value(0) gives an empty string for an empty list, where indexing would fail; one test
    // records a message without recipients.
    r.firstNumber = numbers.value(0);
    r.firstName = QStringLiteral("第一人");
    r.text = text;
    for (const QString& n : numbers)
        r.recipients.push_back({n, QStringLiteral("收信人") + n.right(2)});
    r.stampContacts = sms;
    return recordSentMessage(r);
}

qint64 addContact(const QString& mobile)
{
    Contact c;
    c.name = QStringLiteral("c") + mobile;
    c.mobile = mobile;
    return ContactTable::insert(c);
}

// The contact must exist, as the result of find is used unchecked. An empty optional means that
// the contact was never stamped.
std::optional<double> lastDateOf(qint64 contact)
{
    return ContactTable::find(contact)->lastDate;
}

qint64 rowCount(const QString& table)
{
    return queryValue(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

// "key:count" of each listed header, in list order.
QStringList listed(const QString& operatorName, const char* from, const char* to)
{
    QStringList out;
    // The bounds go in as day numbers; the tests expect the start to be included and the end left
    // out.
    const auto rows = SentMessageTable::listForOperator(operatorName, OleDate::fromDateTime(at(from)),
                                                        OleDate::fromDateTime(at(to)));
    for (const SentMessageListRow& r : rows)
        out << QStringLiteral("%1:%2").arg(r.message.key).arg(r.recipientCount);
    return out;
}
} // namespace

class TestSentMessages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anSmsIsRecordedWithItsRecipientsAndStamps()
    {
        TestEnvironment env;
        const qint64 first = addContact(QStringLiteral("13800000001"));
        const qint64 second = addContact(QStringLiteral("13800000001")); // same number, later contact
        const qint64 other = addContact(QStringLiteral("13800000002"));
        const qint64 untouched = addContact(QStringLiteral("13800000003"));
        const QString text = QStringLiteral("青禾公司张三\r明天开会");
        const qint64 key = record("2026-12-14 09:30:00", text, {"13800000001", "13800000002"});

        // Read with plain SQL, so that the enciphered text and the NULL columns are seen as
        // stored.
        QSqlQuery header = runQuery(QStringLiteral("SELECT TIME, USERNAME, rcv_number, rcv_name, CONTENT, ID, "
                                                   "UNIT_ID, KIND FROM KSMS_F WHERE sauto = ?"),
                                    {key});
        QVERIFY(header.next());
        QCOMPARE(OleDate::toDateTime(header.value(0).toDouble()), at("2026-12-14 09:30:00"));
        QCOMPARE(header.value(1).toString(), QStringLiteral("张三"));
        QCOMPARE(header.value(2).toString(), QStringLiteral("13800000001"));
        QCOMPARE(header.value(3).toString(), QStringLiteral("第一人"));
        QVERIFY(header.value(4).toString() != text); // stored enciphered
        QCOMPARE(DecryptContent(header.value(4).toString()), text);
        QCOMPARE(header.value(5).toString(), QString());
        // toString() gives empty text for NULL as well, so this second check is what proves that
        // an empty string was written.
        QVERIFY(!header.value(5).isNull());
        QVERIFY(header.value(7).isNull()); // KIND is never written

        const std::vector<MessageRecipient> recipients = MessageRecipientTable::ofMessage(key);
        QCOMPARE(recipients.size(), size_t(2));
        for (const MessageRecipient& r : recipients) {
            QCOMPARE(r.messageKey, key);
            QCOMPARE(r.mainId, key);
        }
        QCOMPARE(recipients[0].number, QStringLiteral("13800000001"));
        QCOMPARE(recipients[1].name, QStringLiteral("收信人02"));
        QVERIFY(queryValue(QStringLiteral("SELECT STATUS FROM KSMS_C WHERE ID = ?"), {key}).isNull());
        // In SQL a NULL never equals '', so a count of 2 shows that both rows hold empty strings
        // in both columns.
        QCOMPARE(
            queryValue(QStringLiteral("SELECT COUNT(*) FROM KSMS_C WHERE MESSAGE = '' AND RECEIVE_UNIT_ID = ''"))
                .toInt(),
            2);

        // The day of sending, without its time; only the first contact of a number.
        const double day = OleDate::fromDate(QDate(2026, 12, 14));
        // The stamp is the whole day number, 46370, although the message went out at 09:30.
        QCOMPARE(lastDateOf(first), std::optional<double>(day));
        // Two contacts share this number, and the one added later stays unstamped.
        QCOMPARE(lastDateOf(second), std::nullopt);
        QCOMPARE(lastDateOf(other), std::optional<double>(day));
        QCOMPARE(lastDateOf(untouched), std::nullopt);
    }

    void anEmailStampsNoContact()
    {
        TestEnvironment env;
        // The address is put in the mobile field on purpose: a match by number would find this
        // contact, so only the flag keeps it unstamped.
        const qint64 contact = addContact(QStringLiteral("a@example.cn"));
        record("2026-12-14 09:30:00", QStringLiteral("邮件正文"), {"a@example.cn"}, QStringLiteral("张三"), false);
        QCOMPARE(lastDateOf(contact), std::nullopt);
        QCOMPARE(rowCount(QStringLiteral("KSMS_C")), 1);
    }

    void aFailedRecordLeavesNothingBehind()
    {
        TestEnvironment env;
        const qint64 contact = addContact(QStringLiteral("13800000001"));
        // A data file whose recipient table is damaged beyond use.
        runQuery(QStringLiteral("DROP TABLE KSMS_C"));
        QVERIFY_THROWS_EXCEPTION(DataError, record("2026-12-14 09:30:00", QStringLiteral("x"), {"13800000001"}));
        // Header, recipients and stamps stand or fall together: with the recipient table gone,
        // neither a header row nor a contact date may remain.
        QCOMPARE(rowCount(QStringLiteral("KSMS_F")), 0);
        QCOMPARE(lastDateOf(contact), std::nullopt);
    }

    void theListOfAnOperatorsRange()
    {
        TestEnvironment env;
        // Thirty distinct numbers, 13900000000 to 13900000029, so that a message counted once per
        // recipient would show up as repeated list entries.
        QStringList thirty;
        for (int i = 0; i < 30; ++i)
            thirty << QStringLiteral("139000000%1").arg(i, 2, 10, QChar(u'0'));
        const qint64 atMidnight = record("2026-12-07 00:00:00", QStringLiteral("a"), thirty);
        record("2026-12-06 23:59:59", QStringLiteral("a moment too early"), {"13800000001"});
        const qint64 lastOfRange = record("2026-12-14 23:59:59", QStringLiteral("b"), {"13800000001"});
        record("2026-12-15 00:00:00", QStringLiteral("the end is exclusive"), {"13800000001"});
        // A header without recipient rows must still be listed, with a count of 0; an inner join
        // of the two tables would lose it.
        const qint64 noRecipients = record("2026-12-10 08:00:00", QStringLiteral("c"), {});
        record("2026-12-10 09:00:00", QStringLiteral("another operator"), {"13800000001"}, QStringLiteral("李四"));

        // The order is newest first by time, not by key: the message of the 10th was stored after
        // that of the 14th but is listed behind it.
        QCOMPARE(listed(QStringLiteral("张三"), "2026-12-07 00:00:00", "2026-12-15 00:00:00"),
                 (QStringList{QStringLiteral("%1:1").arg(lastOfRange), QStringLiteral("%1:0").arg(noRecipients),
                              QStringLiteral("%1:30").arg(atMidnight)}));
        QCOMPARE(listed(QStringLiteral("王五"), "2026-12-01 00:00:00", "2026-12-31 00:00:00"), QStringList());
    }

    void theHistoryOfOneNumber()
    {
        TestEnvironment env;
        const qint64 older = record("2026-12-01 10:00:00", QStringLiteral("a"), {"13800000001", "13800000002"});
        // The same number twice makes two recipient rows, so this message appears twice in the
        // history below.
        const qint64 twice = record("2026-12-02 10:00:00", QStringLiteral("b"), {"13800000001", "13800000001"});
        record("2026-12-03 10:00:00", QStringLiteral("c"), {"13800000002"});
        record("2026-12-04 10:00:00", QStringLiteral("d"), {"13800000001"}, QStringLiteral("李四"));
        // This number begins with the one searched for, so a prefix match would wrongly include
        // it.
        record("2026-12-05 10:00:00", QStringLiteral("e"), {"138000000011"});
        const qint64 mail =
            record("2026-12-06 10:00:00", QStringLiteral("f"), {"a@example.cn"}, QStringLiteral("张三"), false);

        QList<qint64> keys;
        for (const SentMessage& m :
             SentMessageTable::historyOfNumber(QStringLiteral("13800000001"), QStringLiteral("张三")))
            keys << m.key;
        // Newest first, and limited to the operator given: the message 李四 sent to the same number
        // does not appear.
        QCOMPARE(keys, (QList<qint64>{twice, twice, older}));
        const auto mails =
            SentMessageTable::historyOfNumber(QStringLiteral("a@example.cn"), QStringLiteral("张三"));
        QCOMPARE(mails.size(), size_t(1));
        QCOMPARE(mails[0].key, mail);
        // A number never written to gives an empty result, not an error.
        QVERIFY(SentMessageTable::historyOfNumber(QStringLiteral("13999999999"), QStringLiteral("张三")).empty());
    }
};

// No GUI is needed, so the test runs on QCoreApplication. The class is declared in this source
// file, which is why moc's output has to be included after it.
QTEST_GUILESS_MAIN(TestSentMessages)
#include "test_sent_messages.moc"
