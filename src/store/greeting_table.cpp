#include "store/greeting_table.h"

#include "store/database.h"

#include <QSqlQuery>

namespace GreetingTable {
namespace {
const QString Table = QStringLiteral("sms_greeting");

// Data files delivered before the table came get it on the first run.
bool tableExists()
{
    return queryValue(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {Table})
        .isValid();
}
} // namespace

void ensure()
{
    if (!tableExists())
        runQuery(QStringLiteral("CREATE TABLE sms_greeting (sauto INTEGER PRIMARY KEY, day REAL)"));
}

void mark(qint64 messageKey, double day)
{
    Transaction transaction;
    ensure();
    runQuery(QStringLiteral("INSERT INTO sms_greeting (sauto, day) VALUES (?, ?)"), {messageKey, day});
    transaction.commit();
}

QSet<QString> greetedOn(double day)
{
    QSet<QString> numbers;
    if (!tableExists())
        return numbers;
    QSqlQuery q = runQuery(QStringLiteral("SELECT c.RECEIVE_NUMBER FROM sms_greeting g JOIN KSMS_C c ON c.ID = g.sauto "
                                          "WHERE g.day = ?"),
                           {day});
    while (q.next())
        numbers.insert(q.value(0).toString());
    return numbers;
}
} // namespace GreetingTable
