// One SMS to 10,000 send-list rows on a 100,000-contact book: building the
// gateway request and writing the record (KSMS_F, 10,000 KSMS_C rows, 10,000
// last-SMS stamps), each beside a baseline measured in the same run, and the
// contact book following the stamps in place.
//   bench_sms_send [RECIPIENTS] [CONTACTS]
#include "contacts/contact_book.h"
#include "contacts/contact_list_model.h"
#include "platform/clock.h"
#include "platform/gbk.h"
#include "sample_book_file.h"
#include "sms/gateway_fields.h"
#include "sms/gateway_protocol.h"
#include "sms/sms_send.h"
#include "store/contact_table.h"
#include "store/content_cipher.h"
#include "store/database.h"
#include "store/ole_date.h"
#include "store/send_list_table.h"
#include "store/sent_message_record.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {
using BenchBook::medianMs;
using BenchBook::Timing;

void line(const char* what, const Timing& t)
{
    std::printf("%-58s %9.1f ms wall %9.1f ms cpu\n", what, t.wall, t.cpu);
}

// Baseline of the request: the same elements concatenated from rows already
// in memory, turned into GBK once; no table read, no Base64.
QByteArray plainRequest(const std::vector<SendListRow>& rows, const QString& text)
{
    QString body = QStringLiteral("<SMS><CONTENT>") + text + QStringLiteral("</CONTENT><RECEIVERS>\r");
    for (const SendListRow& r : rows)
        body += QStringLiteral("<RECEIVER>\r<NUMBER>") + r.tel + QStringLiteral("</NUMBER>\r<NAME>") + r.company +
                QStringLiteral("</NAME>\r</RECEIVER>\r");
    body += QStringLiteral("</RECEIVERS></SMS>");
    return Gbk::encode(body);
}

QByteArray builtRequest(const QString& text)
{
    GatewayFields f;
    f.AccountNumber = QStringLiteral("13800138000");
    f.AccountPassword = QStringLiteral("SECRET1");
    f.MessageText = text;
    f.ReceiverList = buildReceiverList(QString(), QString(), SendListTable::all());
    return GatewayRequest::sendMessages(f);
}

SentMessageRecord recordOf(const std::vector<SendListRow>& rows, const QString& text)
{
    SentMessageRecord r;
    r.time = Clock::current().now();
    r.operatorName = QStringLiteral("操作员");
    r.firstNumber = rows.front().tel;
    r.firstName = rows.front().lxr + u' ' + rows.front().company;
    r.text = text;
    r.stampContacts = true;
    for (const SendListRow& row : rows)
        r.recipients.push_back({row.tel, row.lxr + QStringLiteral("->") + row.company});
    return r;
}

// Baseline of the record: the same rows written with plain statements in one
// transaction, the stamps by the same subquery the table has always used.
void plainRecord(const std::vector<SendListRow>& rows, const QString& cipher, double now, double today)
{
    Transaction transaction;
    QSqlQuery header = prepareQuery(QStringLiteral("INSERT INTO KSMS_F (CONTENT, TIME, USERNAME, rcv_number, "
                                                   "rcv_name, ID, UNIT_ID) VALUES (?, ?, ?, ?, ?, '', '')"));
    header.addBindValue(cipher);
    header.addBindValue(now);
    header.addBindValue(QStringLiteral("操作员"));
    header.addBindValue(rows.front().tel);
    header.addBindValue(rows.front().lxr);
    execQuery(header);
    const qint64 key = header.lastInsertId().toLongLong();
    QSqlQuery recipient = prepareQuery(QStringLiteral(
        "INSERT INTO KSMS_C (ID, MAIN_ID, RECEIVE_NUMBER, RECEIVE_USERNAME, MESSAGE, RECEIVE_UNIT_ID) "
        "VALUES (?, ?, ?, ?, '', '')"));
    QSqlQuery stamp = prepareQuery(QStringLiteral(
        "UPDATE KSMS_lxr SET lastdate = ? WHERE auto = (SELECT MIN(auto) FROM KSMS_lxr WHERE Mobiletel = ?)"));
    for (const SendListRow& r : rows) {
        recipient.bindValue(0, key);
        recipient.bindValue(1, key);
        recipient.bindValue(2, r.tel);
        recipient.bindValue(3, QString(r.lxr + QStringLiteral("->") + r.company));
        execQuery(recipient);
        stamp.bindValue(0, today);
        stamp.bindValue(1, r.tel);
        execQuery(stamp);
    }
    transaction.commit();
}
} // namespace

int main(int argc, char** argv)
{
    BenchBook::makeIfAsked(argc, argv);
    QCoreApplication app(argc, argv);
    const int recipients = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int contacts = argc > 2 ? QByteArray(argv[2]).toInt() : 100000;
    const QString sample = BenchBook::ensure(contacts, argv[0]);

    QTemporaryDir dir;
    BenchBook::openCopy(sample, dir);
    const std::vector<SendListRow> rows = BenchBook::sendListOfBook(recipients);
    SendListTable::replaceAll(rows);
    const QString text = QStringLiteral("青禾张三\r明天上午九点在三楼会议室开会，请准时参加。\r自青禾短信通");
    std::printf("%d send-list rows, %d contacts, message of %lld characters\n", int(rows.size()), contacts,
                qint64(text.size()));

    QByteArray request;
    line("request: receiver list from sms_send + GBK/Base64 request",
         medianMs([&] { request = builtRequest(text); }));
    line("  baseline: same elements from memory, GBK once", medianMs([&] { plainRequest(rows, text); }));
    std::printf("  request size %.1f KB\n", request.size() / 1024.0);

    const SentMessageRecord record = recordOf(rows, text);
    const double now = OleDate::fromDateTime(Clock::current().now());
    const double today = OleDate::fromDate(Clock::current().today());
    const QString cipher = EncryptContent(text);
    std::vector<qint64> stamped;
    line("record: recordSentMessage (KSMS_F, KSMS_C rows, stamps)",
         medianMs([&] { recordSentMessage(record, &stamped); }, 7));
    line("  baseline: the same inserts as one plain transaction",
         medianMs([&] { plainRecord(rows, cipher, now, today); }, 7));
    std::printf("  %d contacts stamped\n", int(stamped.size()));
    // What a send pays now: the record with its pending mark before the
    // request, the mark lifted and the contacts stamped after the answer.
    line("record: recordPendingMessage + completePendingMessage",
         medianMs(
             [&] {
                 const qint64 key = recordPendingMessage(record);
                 completePendingMessage(key, record, &stamped);
             },
             7));

    ContactBook book;
    book.load();
    book.finishLoading();
    // A view on the book, as the main window keeps one.
    ContactListModel view(&book, Clock::current().today());
    const auto followStamps = [&] {
        for (qint64 id : stamped)
            book.contactSaved(id);
    };
    const auto reloadBook = [&] {
        book.load();
        book.finishLoading();
    };
    line("book: the stamped contacts read again in place, one view", medianMs(followStamps, 1));
    line("  baseline: the whole book read again (load)", medianMs(reloadBook, 1));
    Database::close();
    return 0;
}
