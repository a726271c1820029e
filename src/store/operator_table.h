#pragma once
#include "store/suite_rows.h"

#include <QString>
#include <optional>
#include <vector>

// kemploee: the operators who log in, in the business suite's employee table
// (kEmploee), whose people the synchronisation copies. The password column holds the content
// cipher of the login password (empty for no password).
namespace OperatorTable {
// The stored cipher text of the operator's password; nothing when there is no row.
std::optional<QString> storedPassword(const QString& name);
void addOperator(const QString& name, const QString& passwordCipher);
void setPassword(const QString& name, const QString& passwordCipher);
// The employees with phone not empty, in the table's order.
std::vector<EmployeeRow> employeesWithPhone();
} // namespace OperatorTable
