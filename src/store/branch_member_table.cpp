#include "store/branch_member_table.h"

#include "store/database.h"

namespace BranchMemberTable {
std::vector<MemberRow> withPhone(SuiteDatabase from)
{
    QSqlQuery q = runQuery(QStringLiteral("SELECT Ck_name, Tel, Addr, HYKLX, BIRTHDAY, auto FROM %1Hy_cust "
                                          "WHERE Tel IS NOT NULL AND Tel <> '' ORDER BY auto")
                               .arg(SqlDialect::tablePrefix(from == SuiteDatabase::SuiteFile)));
    std::vector<MemberRow> rows;
    while (q.next())
        rows.push_back(
            {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
             suiteDateOf(q.value(4), QStringLiteral("Hy_cust"), QStringLiteral("BIRTHDAY"), q.value(5))});
    return rows;
}
} // namespace BranchMemberTable
