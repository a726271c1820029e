#pragma once
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// What an import of downloaded records did.
struct BookImportCounts {
    int added = 0;   // new contacts
    int updated = 0; // contacts overwritten by a newer record
    int skipped = 0; // records without a number, or not newer than their contact
    int groupsCreated = 0;
    // Paths left without a group: the path above them has none (an empty name
    // in it, or it was left out itself) or its group takes no children.
    int groupsWithoutParent = 0;
};

// Moves the downloaded records of the selection list sms_chose into the
// contact book, as the operator's contacts:
// - a record with neither a mobile nor a desk number is skipped;
// - it stands for the first contact with its mobile number, else with its
//   name, else with its desk number (each trimmed, each an exact match);
// - it overwrites that contact only when its time mark is a number greater
//   than the contact's (which then becomes the mark + 0.1); it becomes a new
//   contact (marked now) when it stands for none;
// - the groups its path names and that are missing are created, a group found
//   by its path whatever the case of its ASCII letters; a new group goes under
//   the group of the path above it or, when that has none, is left out.
// Everything happens in one transaction, sms_chose emptied at its end: a
// failure (DataError) leaves contacts, groups and records as they were.
// stepProgress is called once every (records / 100 + 1) records.
BookImportCounts ImportDownloadedBook(const QString& operatorName, const std::function<void()>& stepProgress = {});

// The group paths a contact's path names, top level first: for each of its
// first five names that is not empty (each name ends with a backslash; text
// after the last backslash names nothing), the path down to that name and the
// name itself. "A\B\" gives {"A\", "A"} and {"A\B\", "B"}.
std::vector<std::pair<QString, QString>> GroupPathsOf(const QString& path);

// The mark a downloaded record overwrites its contact with, when its time mark
// (as the gateway carries it: money text) is a number above the contact's
// rounded to the same four decimals.
std::optional<double> NewerChangeMark(const QString& recordMark, std::optional<double> contactMark);
