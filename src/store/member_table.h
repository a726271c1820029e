#pragma once
#include "store/suite_rows.h"

#include <vector>

// KHy_cust, the business suite's members; read only.
namespace MemberTable {
// The members with Tel not empty, in the table's order.
std::vector<MemberRow> withPhone();
} // namespace MemberTable
