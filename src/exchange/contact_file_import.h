#pragma once
#include "contacts/contact_import.h"
#include "store/selection_table.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Importing contacts from a file: a sheet (.xls, .xlsx, .csv) or the vCard
// file a phone or a mail client exported. Reading stages the rows in
// sms_chose; merging moves them into the contact book.

struct ImportFileRead {
    std::vector<SelectionRow> rows;
    QString error; // the file could not be read: nothing is staged
    bool ok() const { return error.isEmpty(); }
};

// The rows a file gives by the import's rules, vCard or sheet told by the
// file's content.
ImportFileRead readImportFile(const QString& path);

// Reads the file and, when it could be read, puts its rows in place of
// sms_chose. Returns what was read.
ImportFileRead LoadImportFile(const QString& path);

// Whether any staged row carries a group path.
bool stagedRowsHaveGroups();

// Asked when the staged rows carry group paths and no target group is chosen.
QString groupQuestionText();

// Merges the staged rows as the import window's "确定导入" does: marked
// private and created by the operator, into the target group when one is
// given (not empty), else into the groups their paths name. One transaction:
// a DataError leaves the book and the groups as they were.
BookImportCounts mergeStagedImport(const QString& operatorName, const QString& targetGroupPath,
                                   const std::function<void()>& stepProgress = {});

// The path of the group of the tree that the typed path names (trimmed names,
// a last backslash or not, ASCII letters in any case), as the group chooser
// gives it: "客户\VIP\". Nothing when no group has that path.
std::optional<QString> chosenGroupPath(const QString& typed);

// Tells the contact book of the running window (when there is one and it has
// read the whole table) about the contacts a merge wrote, one by one, so that
// it need not read 100,000 contacts again for a few hundred. False when it
// could not follow: its opener reads the book again.
bool followImportedContacts(const BookImportCounts& counts);

// "成功导入N条,通讯录": the new and the updated contacts.
QString importDoneText(const BookImportCounts& counts);
