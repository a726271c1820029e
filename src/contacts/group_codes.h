#pragma once
#include <QString>

// Group codes: three digits per level, 3 digits for a top group down to 15 at
// level 5; a child's code begins with its parent's. kcategory repeats the first
// 3, 6 and 9 digits in Mainid, Subid and Subsubid (the whole code when shorter).

// The level of a group from its code length: 1 to 4 for 3 to 12 digits, any
// other length counts as level 5.
int groupLevel(const QString& code);

// The name as kcategory stores it: trimmed, ASCII letters upper-cased, after
// (level - 1) spaces.
QString storedGroupName(const QString& typedName, int level);
// The longest name a group of that level takes: its leading spaces share the
// width of kcategory.text with the name.
int longestGroupName(int level);

// The first free code for a new group beside (sameLevel) or under the group
// with the given code. Empty for a code of another length than 3..15 digits in
// steps of 3, and for a child of a 15-digit code. When all 999 places are taken
// the answer is the one ending in 999 all the same: the scheme's limit.
// Import and download ask NextGroupCode("001", true) for a new top group.
QString NextGroupCode(const QString& code, bool sameLevel);

// False when a group with this stored name already sits under parentCode at the
// level whose codes have newCodeLength digits.
bool IsGroupNameFree(int newCodeLength, const QString& storedName, const QString& parentCode);
