#include "store/member_table.h"

#include "store/database.h"

namespace MemberTable {
std::vector<MemberRow> withPhone()
{
    QSqlQuery q = runQuery(QStringLiteral("SELECT Ck_name, Tel, Addr, HYKLX, BIRTHDAY, auto FROM KHy_cust "
                                          "WHERE Tel IS NOT NULL AND Tel <> '' ORDER BY auto"));
    std::vector<MemberRow> rows;
    while (q.next())
        rows.push_back(
            {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
             suiteDateOf(q.value(4), QStringLiteral("KHy_cust"), QStringLiteral("BIRTHDAY"), q.value(5))});
    return rows;
}
} // namespace MemberTable
