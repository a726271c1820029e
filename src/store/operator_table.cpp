#include "store/operator_table.h"

#include "store/database.h"

namespace OperatorTable {

std::optional<QString> storedPassword(const QString& name)
{
    QSqlQuery q = runQuery(
        QStringLiteral("SELECT ksmzpass FROM kemploee WHERE emp_name = ? ORDER BY sauto LIMIT 1"), {name});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

void addOperator(const QString& name, const QString& passwordCipher)
{
    runQuery(QStringLiteral("INSERT INTO kemploee (emp_name, ksmzpass) VALUES (?, ?)"), {name, passwordCipher});
}

void setPassword(const QString& name, const QString& passwordCipher)
{
    runQuery(QStringLiteral("UPDATE kemploee SET ksmzpass = ? WHERE sauto = "
                            "(SELECT sauto FROM kemploee WHERE emp_name = ? ORDER BY sauto LIMIT 1)"),
             {passwordCipher, name});
}

std::vector<EmployeeRow> employeesWithPhone()
{
    QSqlQuery q = runQuery(QStringLiteral("SELECT emp_name, address, phone FROM kemploee "
                                          "WHERE phone IS NOT NULL AND phone <> '' ORDER BY sauto"));
    std::vector<EmployeeRow> rows;
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}

} // namespace OperatorTable
