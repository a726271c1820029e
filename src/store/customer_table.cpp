/*
 * Reads the customers that have a phone number from KCustomer into plain rows in one forward pass;
 * a failing statement leaves as the DataError that runQuery throws.
 */
#include "store/customer_table.h"

#include "store/database.h"

namespace CustomerTable {
std::vector<CustomerRow> withPhone()
{
    QSqlQuery q = runQuery(QStringLiteral("SELECT c_name, c_company, c_dz, c_tel, HANDTEL FROM KCustomer "
                                          "WHERE (c_tel IS NOT NULL AND c_tel <> '') OR "
                                          "(HANDTEL IS NOT NULL AND HANDTEL <> '') ORDER BY auto"));
    std::vector<CustomerRow> rows;
    // Fields are matched by position, so the SELECT list and these indexes must change together.
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString()});
    return rows;
}
} // namespace CustomerTable
