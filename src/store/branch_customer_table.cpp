#include "store/branch_customer_table.h"

#include "store/database.h"

namespace BranchCustomerTable {
std::vector<CustomerRow> withPhone()
{
    QSqlQuery q = runQuery(QStringLiteral("SELECT c_name, c_company, c_dz, c_tel FROM KCust "
                                          "WHERE c_tel IS NOT NULL AND c_tel <> '' ORDER BY auto"));
    std::vector<CustomerRow> rows;
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        QString()});
    return rows;
}
} // namespace BranchCustomerTable
