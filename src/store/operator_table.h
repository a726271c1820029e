#pragma once
#include <QString>
#include <optional>

// kemploee: the operators who log in. The password column holds the content
// cipher of the login password (empty for no password).
namespace OperatorTable {
// The stored cipher text of the operator's password; nothing when there is no row.
std::optional<QString> storedPassword(const QString& name);
void addOperator(const QString& name, const QString& passwordCipher);
void setPassword(const QString& name, const QString& passwordCipher);
} // namespace OperatorTable
