#include "store/category_table.h"

#include "store/database.h"

namespace CategoryTable {
QStringList names()
{
    QSqlQuery query = runQuery(QStringLiteral("SELECT Bzyy FROM kbz ORDER BY Auto"));
    QStringList out;
    while (query.next())
        out << query.value(0).toString();
    return out;
}
} // namespace CategoryTable
