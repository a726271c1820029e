#pragma once
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

class QWidget;

// The contact book's add, edit and delete commands. Each opens what it needs
// modally and saves through the editing logic, which also brings the contact
// book in step; the caller only moves its current row.

// Opens the editor for a new contact in the given group (empty: no group).
// Returns the new contact's id, or nothing when the editor was cancelled or
// the operator already has a contact with that mobile number.
std::optional<qint64> runAddContact(QWidget* parent, const QString& presetGroupPath);

// Opens the editor on a stored contact; true when the change was saved.
// Contacts copied from the business suite are refused.
bool runEditContact(QWidget* parent, qint64 contactId);

// Deletes the selection: the current contact alone without asking when fewer
// than two are selected, otherwise every selected one after one question.
// True when anything was deleted.
bool runDeleteContacts(QWidget* parent, const std::vector<qint64>& selectedIds, std::optional<qint64> currentId);
