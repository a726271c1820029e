#pragma once
#include "store/group_table.h"

#include <QString>
#include <QStringList>
#include <vector>

// One group of the tree. label is the trimmed stored name.
struct GroupNode {
    qint64 id = 0;
    QString label;
    QString code;
    QString mnemonic;
    std::vector<GroupNode> children;
};

// All kcategory rows in code order.
std::vector<GroupRow> readGroupRows();

// Builds the tree from rows in code order. A 3-digit code starts a new top
// group; a 6-, 9-, 12- or 15-digit code becomes a child of the group of the
// level above that was added last. A row whose parent level has no group yet
// (in the branch being built) is skipped, and so is any other code length.
// Every window that shows the group tree builds it with this.
std::vector<GroupNode> buildGroupTree(const std::vector<GroupRow>& rows);

// buildGroupTree(readGroupRows()).
std::vector<GroupNode> LoadGroupTree();

// The path of a node from the labels of its chain, top group first and the
// node itself last: each name trimmed and followed by a backslash, ASCII
// letters upper-cased ("A\B\C\"). Empty for an empty chain. Only the node and
// its four nearest ancestors count, as the tree has five levels.
QString SelectedGroupPath(const QStringList& labelsTopDown);

// The names from the top group down to the group with this id, trimmed and
// joined by backslashes with none at the end, for lists that show one group per
// row. A missing ancestor row leaves just its backslash. Empty when no row has
// the id.
QString GroupFullName(qint64 id);
