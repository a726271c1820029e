#pragma once
#include "store/suite_rows.h"

#include <vector>

// KTrademan, the business suite's suppliers; read only.
namespace SupplierTable {
// The suppliers with Tel or Handtel not empty, in the table's order.
std::vector<SupplierRow> withPhone();
} // namespace SupplierTable
