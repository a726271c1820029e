#pragma once
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

// One kcategory row as the trees need it.
struct GroupRow {
    qint64 id = 0;
    QString text;     // stored name, with its level's leading spaces
    QString code;     // Zid
    QString mnemonic; // Zjm
    QString pathText; // wztext: the path as the download last wrote it
};

// kcategory: the contact group tree. A group's code has three digits per
// level; Mainid, Subid and Subsubid repeat its first 3, 6 and 9 digits (the
// whole code when shorter), so every descendant carries its ancestors' codes.
namespace GroupTable {
// Every row in code order.
std::vector<GroupRow> all();
std::optional<GroupRow> find(qint64 id);
// The stored name of the first row (lowest id) with exactly this code.
std::optional<QString> textOfCode(const QString& code);
bool isEmpty();

// Adds a group; its Mainid, Subid and Subsubid come from the code. The group
// windows leave its path text empty (NULL).
GroupRow insert(const QString& storedName, const QString& code, const QString& mnemonic,
                const QString& pathText = {});
void setPathText(qint64 id, const QString& pathText);
void rename(qint64 id, const QString& storedName, const QString& mnemonic);
void remove(qint64 id);

// The codes of codeLength digits beginning with prefix that are taken, by the
// group itself or by any group below it.
QSet<QString> takenCodes(int codeLength, const QString& prefix);
// Whether a group with this stored name has a code of codeLength digits that
// begins with parentCode.
bool hasNameUnder(int codeLength, const QString& parentCode, const QString& storedName);
// Rows whose mnemonic begins with the text, ignoring the letters' case, in code
// order. Typed % and _ match themselves.
std::vector<GroupRow> findByMnemonicPrefix(const QString& text);
} // namespace GroupTable
