#include "store/sent_message_table.h"

#include "store/database.h"

#include <QSqlQuery>

namespace SentMessageTable {
namespace {
const QStringList Columns = {QStringLiteral("sauto"),      QStringLiteral("TIME"),     QStringLiteral("USERNAME"),
                             QStringLiteral("rcv_number"), QStringLiteral("rcv_name"), QStringLiteral("CONTENT"),
                             QStringLiteral("ID"),         QStringLiteral("UNIT_ID")};
// Every column but the key, which the data file assigns.
const QStringList WrittenColumns = Columns.mid(1);

QString columnsOf(const QString& alias)
{
    QStringList qualified;
    for (const QString& c : Columns)
        qualified << alias + u'.' + c;
    return qualified.join(QStringLiteral(", "));
}

QVariantList writtenValues(const SentMessage& m)
{
    return {m.time,
            bindableText(m.operatorName),
            bindableText(m.firstNumber),
            bindableText(m.firstName),
            bindableText(m.content),
            bindableText(m.id),
            bindableText(m.unitId)};
}
} // namespace

QString selectColumns()
{
    return Columns.join(QStringLiteral(", "));
}

SentMessage readSentMessage(const QSqlQuery& q, int f)
{
    SentMessage m;
    m.key = q.value(f + 0).toLongLong();
    m.time = q.value(f + 1).toDouble();
    m.operatorName = q.value(f + 2).toString();
    m.firstNumber = q.value(f + 3).toString();
    m.firstName = q.value(f + 4).toString();
    m.content = q.value(f + 5).toString();
    m.id = q.value(f + 6).toString();
    m.unitId = q.value(f + 7).toString();
    return m;
}

qint64 insert(const SentMessage& message)
{
    const QString marks = QStringLiteral("?, ").repeated(WrittenColumns.size() - 1) + u'?';
    QSqlQuery q = runQuery(QStringLiteral("INSERT INTO KSMS_F (") + WrittenColumns.join(QStringLiteral(", ")) +
                               QStringLiteral(") VALUES (") + marks + u')',
                           writtenValues(message));
    return SqlDialect::insertedRowId(q);
}

void remove(qint64 key)
{
    runQuery(QStringLiteral("DELETE FROM KSMS_F WHERE sauto = ?"), {key});
}

std::optional<SentMessage> find(qint64 key)
{
    QSqlQuery q = runQuery(
        QStringLiteral("SELECT ") + selectColumns() + QStringLiteral(" FROM KSMS_F WHERE sauto = ?"), {key});
    if (!q.next())
        return std::nullopt;
    return readSentMessage(q);
}

std::vector<SentMessageListRow> listForOperator(const QString& operatorName, double from, double to)
{
    // Counting each header's rows on the ID index gives what an outer join
    // grouped per header gives (0 for a header without recipients), without
    // sorting a million joined rows first.
    QSqlQuery q =
        runQuery(QStringLiteral("SELECT ") + columnsOf(QStringLiteral("f")) +
                     QStringLiteral(", (SELECT COUNT(*) FROM KSMS_C c WHERE c.ID = f.sauto) FROM KSMS_F f "
                                    "WHERE f.USERNAME = ? AND f.TIME >= ? AND f.TIME < ? "
                                    "ORDER BY f.TIME DESC, f.sauto DESC"),
                 {operatorName, from, to});
    const int countColumn = int(Columns.size());
    std::vector<SentMessageListRow> rows;
    while (q.next())
        rows.push_back({readSentMessage(q), q.value(countColumn).toInt()});
    return rows;
}

std::vector<SentToNumber> sentToNumber(const QString& number, const QString& operatorName)
{
    QSqlQuery q = runQuery(QStringLiteral("SELECT ") + columnsOf(QStringLiteral("f")) +
                               QStringLiteral(", c.MESSAGE FROM KSMS_C c JOIN KSMS_F f ON f.sauto = c.ID "
                                              "WHERE c.RECEIVE_NUMBER = ? AND f.USERNAME = ? "
                                              "ORDER BY f.TIME DESC, f.sauto DESC"),
                           {number, operatorName});
    const int textColumn = int(Columns.size());
    std::vector<SentToNumber> rows;
    while (q.next())
        rows.push_back({readSentMessage(q), q.value(textColumn).toString()});
    return rows;
}

std::vector<SentMessage> historyOfNumber(const QString& number, const QString& operatorName)
{
    std::vector<SentMessage> rows;
    for (SentToNumber& row : sentToNumber(number, operatorName))
        rows.push_back(std::move(row.message));
    return rows;
}
} // namespace SentMessageTable
