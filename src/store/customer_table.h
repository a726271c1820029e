#pragma once
#include "store/suite_rows.h"

#include <vector>

// KCustomer, the business suite's customers; read only.
namespace CustomerTable {
// The customers with c_tel or HANDTEL not empty, in the table's order.
std::vector<CustomerRow> withPhone();
} // namespace CustomerTable
