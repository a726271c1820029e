#include "store/message_recipient_table.h"

#include "store/database.h"

#include <QSqlQuery>

namespace MessageRecipientTable {
namespace {
const QStringList Columns = {QStringLiteral("auto"),
                             QStringLiteral("ID"),
                             QStringLiteral("MAIN_ID"),
                             QStringLiteral("RECEIVE_NUMBER"),
                             QStringLiteral("RECEIVE_USERNAME"),
                             QStringLiteral("MESSAGE"),
                             QStringLiteral("RECEIVE_UNIT_ID")};
const QStringList WrittenColumns = Columns.mid(1);
} // namespace

QString selectColumns()
{
    return Columns.join(QStringLiteral(", "));
}

MessageRecipient readRecipient(const QSqlQuery& q, int f)
{
    MessageRecipient r;
    r.rowId = q.value(f + 0).toLongLong();
    r.messageKey = q.value(f + 1).toLongLong();
    r.mainId = q.value(f + 2).toLongLong();
    r.number = q.value(f + 3).toString();
    r.name = q.value(f + 4).toString();
    r.message = q.value(f + 5).toString();
    r.unitId = q.value(f + 6).toString();
    return r;
}

std::vector<qint64> insertAll(const std::vector<MessageRecipient>& recipients)
{
    std::vector<qint64> ids;
    ids.reserve(recipients.size());
    const QString marks = QStringLiteral("?, ").repeated(WrittenColumns.size() - 1) + u'?';
    QSqlQuery q = prepareQuery(QStringLiteral("INSERT INTO KSMS_C (") + WrittenColumns.join(QStringLiteral(", ")) +
                               QStringLiteral(") VALUES (") + marks + u')');
    for (const MessageRecipient& r : recipients) {
        const QVariantList values = {
            r.messageKey,          r.mainId, bindableText(r.number), bindableText(r.name), bindableText(r.message),
            bindableText(r.unitId)};
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        execQuery(q);
        ids.push_back(SqlDialect::insertedRowId(q));
    }
    return ids;
}

void removeRows(const std::vector<qint64>& rowIds)
{
    QSqlQuery q = prepareQuery(QStringLiteral("DELETE FROM KSMS_C WHERE auto = ?"));
    for (const qint64 id : rowIds) {
        q.bindValue(0, id);
        execQuery(q);
    }
}

void removeOfMessage(qint64 messageKey)
{
    runQuery(QStringLiteral("DELETE FROM KSMS_C WHERE MAIN_ID = ?"), {messageKey});
}

std::vector<MessageRecipient> ofMessage(qint64 messageKey)
{
    QSqlQuery q = runQuery(QStringLiteral("SELECT ") + selectColumns() +
                               QStringLiteral(" FROM KSMS_C WHERE MAIN_ID = ? ORDER BY auto"),
                           {messageKey});
    std::vector<MessageRecipient> rows;
    while (q.next())
        rows.push_back(readRecipient(q));
    return rows;
}

} // namespace MessageRecipientTable
