#pragma once
#include <QString>

// The one connection string of the data file, with its fields in the order
// existing installations know them. The data file must lie next to the program.
namespace ConnectionString {
QString build(const QString& dataFilePath);
// The "Data Source" field.
QString dataSource(const QString& connectionString);
} // namespace ConnectionString
