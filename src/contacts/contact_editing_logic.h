#pragma once
#include "store/contact_table.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// What the contact editor's boxes hold, one field per box.
struct ContactEntry {
    QString name;         // Edit1
    QString mobile;       // Edit2
    QString company;      // Edit3
    QString department;   // Ebm
    QString post;         // Ezw
    QString tel;          // Edit7
    QString fax;          // Efax
    QString address;      // Edit4
    QString remark;       // Edit5
    QString groupPath;    // Edit6
    QDate birthday;       // DateTimePicker1; today means no birthday
    bool isPublic = true; // CheckBox1
    QString qq;           // Eqq
    QString msn;          // Emsn
    QString email;        // Eemail
    QString other;        // Memo1
};

// The six boxes remembered in config.ini [lrjy] so that a series of similar
// contacts can be typed quickly.
struct LastEntry {
    QString department; // ebm
    QString post;       // ezw
    QString company;    // Edit3
    QString address;    // Edit4
    QString remark;     // Edit5
    QString groupPath;  // Edit6
};

LastEntry lastEntryOf(const ContactEntry& entry);
void WriteLastEntry(const LastEntry& entry);
// Fills each of the six boxes that is empty after trimming from [lrjy]; a box
// that holds text keeps it, and a missing key leaves the box as it is.
void bringInLastEntry(ContactEntry& entry);

// Trims the boxes the editor trims before its checks (name, mobile, company,
// address, remark, group, desk phone).
void trimEntry(ContactEntry& entry);
// The editor's own checks on a trimmed entry: the text to show, or empty when
// the entry may be saved.
QString checkEntry(const ContactEntry& entry);
inline const QString GroupPathTooLongText =
    QStringLiteral("所选分组的路径超过50个字，联系人不能放入该分组，请选择其他分组");

// A new contact starts public, without birthday, in the given group.
ContactEntry newEntry(const QString& groupPath);
// An entry filled from a stored contact for editing.
ContactEntry entryFromContact(const Contact& contact);

// Contacts copied from the business suite are kept by the synchronisation and
// not edited here.
bool isSuiteContact(const Contact& contact);

// The stored contact with this id, as the editor is filled from it.
std::optional<Contact> storedContact(qint64 id);

// The functions below write KSMS_lxr and then bring the current contact book
// (ContactBook::current(), when there is one) in step, in place.

struct AddOutcome {
    std::optional<qint64> id; // the new contact's id when it was saved
    bool duplicate = false;   // the same operator already has this mobile number
};
// Saves a new contact for the logged-in operator, unless that operator
// already has a public contact with the same mobile number.
AddOutcome addContact(const ContactEntry& entry);
// After an SMS to a number the book did not know: the editor's contact joins
// the book unless some contact already has its mobile number. It keeps the
// name, company, address, mobile number, remark, group and the birthday when
// one was chosen, with the search codes; the rest stays empty. Returns the new
// contact's id.
std::optional<qint64> addContactForSentNumber(const ContactEntry& entry);
// Writes an edited entry over the stored contact. Columns the editor does not
// show (origin, last SMS date, ...) keep their values.
void saveEditedContact(const Contact& stored, const ContactEntry& entry);

QString deleteSelectionQuestion(int count);
// Deletes all the given contacts in one transaction.
void deleteContacts(const std::vector<qint64>& ids);
