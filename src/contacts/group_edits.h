#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "contacts/group_tree.h"

// Changes to the group tree and to the contacts' group paths. Each function is
// one transaction; paths of many contacts change in one statement.

std::optional<GroupRow> findGroup(qint64 id);
bool hasAnyGroup();

struct GroupAddResult {
    enum Status { Added, NameTaken, TooDeep };
    Status status = Added;
    GroupRow row; // the new row when Added
};

// The first group of an empty tree: code 001.
GroupRow addFirstGroup(const QString& typedName, const QString& mnemonic);
// A new group beside the one with the given code; refused when its parent
// already has a group of that name.
GroupAddResult addGroupBeside(const QString& siblingCode, const QString& typedName, const QString& mnemonic);
// A new group under the one with the given code; refused when the name is taken
// there, then when the parent is at level 5 already.
GroupAddResult addGroupUnder(const QString& parentCode, const QString& typedName, const QString& mnemonic);

// Gives the group a new name and mnemonic, keeping its level's indentation, and
// moves the contacts of the group and of its descendants from oldPath to
// newPath (the rest of each path kept). Contacts stay where they are when
// either path is blank. Returns the new stored name.
QString renameGroup(qint64 id, const QString& typedName, const QString& mnemonic, const QString& oldPath,
                    const QString& newPath);

// Deletes the group row; its contacts (path equal to the group's) lose their
// group. Contacts of other groups, sub-groups included, keep theirs.
void deleteGroup(qint64 id, const QString& path);

// Puts every contact of the source group and of its descendants directly into
// the target group. Returns the number of contacts moved.
int moveGroupContacts(const QString& sourcePath, const QString& targetPath);

// Rewrites the paths that begin with oldPrefix; the other contacts are left.
// One statement, run in the caller's transaction if there is one. Returns the
// number of contacts changed.
int replaceContactPathPrefix(const QString& oldPrefix, const QString& newPrefix);

struct GroupSearchHit {
    qint64 id = 0;
    QString fullName; // GroupFullName
    QString mnemonic;
};
// Groups whose mnemonic begins with the trimmed text, ignoring the letters'
// case, in code order. Typed % and _ match themselves.
std::vector<GroupSearchHit> findGroupsByMnemonic(const QString& text);
