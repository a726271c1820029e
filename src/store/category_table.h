#pragma once
#include <QStringList>

// kbz: the category list, read only. Throws DataError when the table cannot
// be read, which the main window takes for a damaged data file.
namespace CategoryTable {
// The Bzyy values in the order of the rows.
QStringList names();
} // namespace CategoryTable
