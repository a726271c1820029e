/*
 * Writes a repeatable set of sent messages into the database and reads their headers back with
 * bare SQL, as a floor for timing. The database must already be open, and fillHistory must run
 * before plainHeaderRead finds these rows. Each message is one KSMS_F header plus its KSMS_C
 * recipients, tied by the header's row id. Both functions use the same Operator, so the read's
 * filter matches every header written.
 */
#pragma once
// Shared by the history benchmarks: a busy operator's sent messages.
#include "session/date_range.h"
#include "store/content_cipher.h"
#include "store/database.h"
#include "store/ole_date.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>

namespace BenchHistory {
inline const QString Operator = QStringLiteral("张三");
// Generated numbers begin with 138, so this one appears only where it is put on purpose: 1,000
// times in 100,000 messages.
inline const QString FrequentNumber = QStringLiteral("13912345678");
constexpr int RecipientsPerMessage = 10;
constexpr int FrequentEvery = 100;
inline const QDate FirstDay(2026, 1, 1);

inline const QStringList Words = {QStringLiteral("明天上午九点开会"),   QStringLiteral("新品到货，欢迎选购"),
                                  QStringLiteral("生日快乐，万事如意"), QStringLiteral("Order No. 2026 shipped"),
                                  QStringLiteral("请于周五前回款"),     QStringLiteral("年终促销 VIP 八折")};

// 100,000 messages to 10 numbers each, spread over 300 days of 2026; the
// frequent number is the first recipient of every 100th message.
inline void fillHistory(int messages)
{
    // One transaction spans every insert: 100,000 messages make 1,100,000 rows.
    Transaction transaction;
    QSqlQuery header = prepareQuery(QStringLiteral("INSERT INTO KSMS_F (TIME, USERNAME, rcv_number, rcv_name, "
                                                   "CONTENT, ID, UNIT_ID) VALUES (?,?,?,?,?,'','')"));
    QSqlQuery recipient = prepareQuery(QStringLiteral(
        "INSERT INTO KSMS_C (ID, MAIN_ID, RECEIVE_NUMBER, RECEIVE_USERNAME, MESSAGE, RECEIVE_UNIT_ID) "
        "VALUES (?,?,?,?,'','')"));
    const double first = OleDate::fromDate(FirstDay);
    for (int m = 0; m < messages; ++m) {
        const QString number =
            QStringLiteral("138%1").arg(m * RecipientsPerMessage % 100000000, 8, 10, QChar(u'0'));
        // The 300.0 keeps the division in floating point; with 100,000 messages the step is 0.003
        // day, about 4.3 minutes.
        header.bindValue(0, first + m * (300.0 / messages)); // spread over 300 days
        header.bindValue(1, Operator);
        header.bindValue(2, number);
        header.bindValue(3, QStringLiteral("联系人%1 青禾公司").arg(m));
        // The phrases repeat every six messages, but the number at the end keeps each text
        // different.
        header.bindValue(4, EncryptContent(QStringLiteral("青禾公司张三\r") + Words.at(m % Words.size()) +
                                           QStringLiteral(" 第%1号").arg(m)));
        execQuery(header);
        // Must follow the header's insert, since the recipient rows below store this id.
        const qint64 key = SqlDialect::insertedRowId(header);
        for (int r = 0; r < RecipientsPerMessage; ++r) {
            const bool frequent = r == 0 && m % FrequentEvery == 0;
            recipient.bindValue(0, key);
            recipient.bindValue(1, key);
            // Message 7 gets 13800000070 to 13800000079, so neighbouring messages share no
            // generated number.
            recipient.bindValue(2, frequent ? FrequentNumber
                                            : QStringLiteral("138%1").arg(
                                                  (m * RecipientsPerMessage + r) % 100000000, 8, 10, QChar(u'0')));
            recipient.bindValue(3, QStringLiteral("联系人->青禾公司"));
            execQuery(recipient);
        }
    }
    transaction.commit();
}

// The baseline of the history list: the operator's headers in a range read
// with plain SQL, each value fetched, nothing deciphered or counted.
inline int plainHeaderRead(const DateRange& range)
{
    // The range is half open: a message timed exactly at its end is left out.
    QSqlQuery q =
        runQuery(QStringLiteral("SELECT sauto, TIME, USERNAME, rcv_number, rcv_name, CONTENT FROM KSMS_F "
                                "WHERE USERNAME = ? AND TIME >= ? AND TIME < ? ORDER BY TIME DESC"),
                 {Operator, OleDate::fromDate(range.start), OleDate::fromDate(range.end)});
    int n = 0;
    while (q.next()) {
        // The bound must match the six columns selected above.
        for (int c = 0; c < 6; ++c)
            q.value(c);
        ++n;
    }
    return n;
}

} // namespace BenchHistory
