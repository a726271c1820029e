#pragma once
#include <QString>

#include <vector>

// One row of SMS_fzdr: a group path met in the downloaded records.
struct GroupPathRow {
    qint64 rowId = 0; // auto
    QString fltext;   // the path, each name followed by a backslash
    QString by1;      // the last name of the path
    QString by2;      // spare
};

// SMS_fzdr: the group paths a download (or an import) collects before it
// creates the groups that are missing. Each run empties it first. Every
// statement runs in the caller's transaction if there is one.
namespace GroupPathTable {
void clear();
// Returns the new row's id (auto).
qint64 insert(const GroupPathRow& row);
// In path order, so that a parent's path comes before its children's.
std::vector<GroupPathRow> allInPathOrder();
} // namespace GroupPathTable
