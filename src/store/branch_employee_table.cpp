#include "store/branch_employee_table.h"

#include "store/database.h"

namespace BranchEmployeeTable {
std::vector<EmployeeRow> withPhone(SuiteDatabase from)
{
    QSqlQuery q = runQuery(QStringLiteral("SELECT emp_name, address, phone FROM %1Emploee "
                                          "WHERE phone IS NOT NULL AND phone <> '' ORDER BY auto")
                               .arg(SqlDialect::tablePrefix(from == SuiteDatabase::SuiteFile)));
    std::vector<EmployeeRow> rows;
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}
} // namespace BranchEmployeeTable
