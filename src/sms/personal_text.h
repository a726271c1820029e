#pragma once
#include <QString>
#include <QStringList>

// Personal fields in a message text: each recipient gets the text with the
// fields filled from the contact the recipient came from. No widgets here;
// the composer, the command line and the tests share these rules.

namespace PersonalField {
inline const QString Name = QStringLiteral("{姓名}");
inline const QString Surname = QStringLiteral("{姓}");
inline const QString Company = QStringLiteral("{公司}");
inline const QString Post = QStringLiteral("{职务}");
// In the order the composer's "插入字段" offers them.
inline const QStringList All = {Name, Surname, Company, Post};
} // namespace PersonalField

// True when the text holds at least one of the fields.
bool hasPersonalFields(const QString& text);

// The surname of a Chinese name: a known two-character surname (欧阳, 司马...)
// when the name starts with one and has more after it, else the first
// character (a character outside the basic plane counted as one). Blanks
// around the name do not count; an empty name has no surname.
QString surnameOf(const QString& name);

// What fills the fields for one recipient. A recipient without a contact (a
// typed number not in the book, a list row whose contact is gone) has the
// composer's "无联系人时" text for the name fields and nothing for company and
// post, so "{姓名}您好" still reads well with "尊敬的客户" in that box.
struct PersonalValues {
    bool hasContact = false;
    QString name;
    QString company;
    QString post; // zw
};

// The text with every field replaced; other braces stay as written.
QString personalText(const QString& text, const PersonalValues& values, const QString& noContactText);
