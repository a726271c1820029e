#pragma once
#include <QString>

#include <optional>

class QWidget;

// What the group tree offers while it picks a group.
enum class GroupPicking {
    ChooseOnly,    // the contact editor and the move dialog
    MayEditGroups, // the import: groups may be added and renamed on the way
};

// Opens the group tree window modally as a picker. The path of the group
// chosen with "确定&A" ("A\B\", empty when no group was selected), or nothing
// when the picker was cancelled or closed.
std::optional<QString> pickGroupPath(QWidget* parent, GroupPicking picking = GroupPicking::ChooseOnly);
