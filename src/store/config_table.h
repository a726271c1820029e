#pragma once
#include <QString>
#include <optional>

// Ksmsconfig: name/value settings that belong to the data. A row is inserted
// the first time its name is written; a reader that finds none keeps its default.
namespace ConfigTable {
std::optional<QString> value(const QString& name);
void setValue(const QString& name, const QString& value);
// Rows whose value the content cipher protects (count, ekey, cash, scjfbz, empassword).
std::optional<QString> decipheredValue(const QString& name);
void setEncipheredValue(const QString& name, const QString& plain);
// Inserts an empty row when none exists.
void ensureRow(const QString& name);
} // namespace ConfigTable
