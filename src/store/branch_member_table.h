#pragma once
#include "store/suite_rows.h"

#include <vector>

// Hy_cust, the members of the business suite's branch-store edition, kept in
// the data file or in the suite's own file; read only.
namespace BranchMemberTable {
// The members with Tel not empty, in the table's order.
std::vector<MemberRow> withPhone(SuiteDatabase from);
} // namespace BranchMemberTable
