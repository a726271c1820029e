/*
 * Reads the suppliers that have a phone number from KTrademan in one query and copies them into
 * rows; no match gives an empty vector.
 */
#include "store/supplier_table.h"

#include "store/database.h"

namespace SupplierTable {
std::vector<SupplierRow> withPhone()
{
    QSqlQuery q = runQuery(QStringLiteral("SELECT Name, Company, Tel, Handtel, addr FROM KTrademan "
                                          "WHERE (Tel IS NOT NULL AND Tel <> '') OR "
                                          "(Handtel IS NOT NULL AND Handtel <> '') ORDER BY auto"));
    std::vector<SupplierRow> rows;
    // Values are taken by position, so the SELECT list and SupplierRow's members must keep the
    // same order.
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString()});
    return rows;
}
} // namespace SupplierTable
