#pragma once
#include "store/suite_rows.h"

#include <vector>

// Emploee, the employees of the business suite's branch-store edition, kept
// in the data file or in the suite's own file; read only.
namespace BranchEmployeeTable {
// The employees with phone not empty, in the table's order.
std::vector<EmployeeRow> withPhone(SuiteDatabase from);
} // namespace BranchEmployeeTable
