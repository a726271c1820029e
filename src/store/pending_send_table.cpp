#include "store/pending_send_table.h"

#include "store/database.h"

#include <QSqlQuery>

namespace PendingSendTable {
namespace {
const QString Table = QStringLiteral("sms_pending");

// The table came after the first data files were delivered; those get it on
// the first send. (The catalogue's name is SQLite's own.)
bool tableExists()
{
    return queryValue(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {Table})
        .isValid();
}
} // namespace

void ensure()
{
    if (tableExists())
        return;
    runQuery(QStringLiteral("CREATE TABLE sms_pending (sauto INTEGER PRIMARY KEY, request_time REAL)"));
}

void mark(qint64 messageKey, double requestTime)
{
    runQuery(QStringLiteral("INSERT INTO sms_pending (sauto, request_time) VALUES (?, ?)"),
             {messageKey, requestTime});
}

void unmark(qint64 messageKey)
{
    runQuery(QStringLiteral("DELETE FROM sms_pending WHERE sauto = ?"), {messageKey});
}

bool isMarked(qint64 messageKey)
{
    if (!tableExists())
        return false;
    return queryValue(QStringLiteral("SELECT sauto FROM sms_pending WHERE sauto = ?"), {messageKey}).isValid();
}

std::vector<qint64> markedKeys()
{
    std::vector<qint64> keys;
    if (!tableExists())
        return keys;
    QSqlQuery q = runQuery(QStringLiteral("SELECT sauto FROM sms_pending ORDER BY sauto"));
    while (q.next())
        keys.push_back(q.value(0).toLongLong());
    return keys;
}
} // namespace PendingSendTable
