#pragma once
#include "store/contact_table.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Every way into the contact book writes a contact row here: the editor (a new
// or edited contact, the contact made for a sent number), the sample book, and
// the imports of staged records (the network download; the spreadsheet import
// and the business suite's synchronisation build on the same pieces).

// What is typed or read for one contact, as it stands: nothing is trimmed.
struct ContactInput {
    QString name;
    QString company;
    QString mobile;     // Mobiletel
    QString tel;        // desk phone
    QString department; // BM
    QString post;       // zw
    QString address;
    QString remark;    // bz
    QString groupPath; // fltext
    QString qq;
    QString msn;
    QString email;
    QString fax;
    QString other;
    std::optional<double> birthday; // none: the row keeps the birthday it has
};

// The columns no box and no file gives, which each way into the book sets its
// own way; one left empty keeps what the row has.
struct ContactMarks {
    std::optional<QString> creator;   // cjr
    std::optional<double> changeMark; // sjbj
    std::optional<bool> isPrivate;    // private
    std::optional<int> origin;        // cate: 0 the operator's own, 1..4 the suite's
    // The editor folds the fax of a new contact, and only of a new one.
    bool faxInLowerCase = false;
    std::optional<bool> deleteMark; // scbj: the synchronisation's delete mark
};

// A name's or company's search code, as the list's filter compares it: the
// pinyin initials with their letters in capitals (cxm, companycxm).
QString searchCodeOf(const QString& text);

// Writes the input into the row with the columns derived from it: the search
// codes of name and company, QQ and e-mail in lower case (the filter and the
// mail pickers look for them so), and the marks. Columns the input does not
// name (last SMS date, id, the deletion mark unless marks give it) stay as
// they are.
void fillContact(Contact& row, const ContactInput& input, const ContactMarks& marks);

// What an import of staged records did.
struct BookImportCounts {
    int added = 0;   // new contacts
    int updated = 0; // contacts overwritten by a newer record
    int skipped = 0; // records without a number, or not newer than their contact
    int groupsCreated = 0;
    // Paths left without a group: the path above them has none (an empty name
    // in it, or it was left out itself) or its group takes no children.
    int groupsWithoutParent = 0;
    std::vector<qint64> writtenIds; // the new and the overwritten contacts, in order
};

// How an import writes its contacts.
struct ImportRules {
    QString creator;        // the operator who imports: cjr
    bool isPrivate = false; // downloaded contacts are public, a file's private
    // The group the operator chose for every contact of a file: its path
    // (names in capitals, each followed by a backslash) is every contact's,
    // and the paths the records carry create no group.
    std::optional<QString> targetGroupPath;
};

// Moves the records staged in sms_chose into the contact book:
// - a record with neither a mobile nor a desk number is skipped;
// - it stands for the first contact with its mobile number, else with its
//   name, else with its desk number (each trimmed, each an exact match);
// - it overwrites that contact only when its time mark is a number greater
//   than the contact's (which then becomes the mark + 0.1); it becomes a new
//   contact (marked now) when it stands for none;
// - it is written as it stands, with the columns fillContact derives, origin 0
//   and its group path in capitals (the tree looks for it so);
// - with a target group, it goes into that group instead, and creates none;
// - the groups its path names and that are missing are created, a group found
//   by its path whatever the case of its ASCII letters; a new group goes under
//   the group of the path above it or, when that has none, is left out.
// Everything happens in one transaction, sms_chose emptied at its end: a
// failure (DataError) leaves contacts, groups and records as they were.
// stepProgress is called once every (records / 100 + 1) records.
// The contact book is not told row by row: whoever shows it reads it again
// once the import is done (ContactBook::load, the main window's
// ReloadContacts).
BookImportCounts importStagedContacts(const ImportRules& rules, const std::function<void()>& stepProgress = {});

// The group paths a contact's path names, top level first: for each of its
// first five names that is not empty (each name ends with a backslash; text
// after the last backslash names nothing), the path down to that name and the
// name itself. "A\B\" gives {"A\", "A"} and {"A\B\", "B"}.
std::vector<std::pair<QString, QString>> groupPathsOf(const QString& path);

// The mark a staged record overwrites its contact with, when its time mark
// (money text, as the gateway and the exported files carry it) is a number
// above the contact's rounded to the same four decimals.
std::optional<double> newerChangeMark(const QString& recordMark, std::optional<double> contactMark);
