#pragma once
#include "store/suite_rows.h"

#include <vector>

// KCust, the customers of the business suite's branch-store edition; read only.
namespace BranchCustomerTable {
// The customers with c_tel not empty, in the table's order (no HANDTEL here).
std::vector<CustomerRow> withPhone();
} // namespace BranchCustomerTable
