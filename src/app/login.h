#pragma once
#include <QString>

#include <optional>

// Login rules, apart from the window that asks for the password.

// The operator's stored password, deciphered and folded to upper case. An
// operator without a row gets one with an empty password, which the first
// login then has to match. Throws DataError / AppError on a broken table.
QString storedLoginPassword(const QString& operatorName);

// Letters a-z and A-Z are the same; nothing is trimmed, so a stray blank is
// part of the password.
bool loginPasswordMatches(const QString& typed, const QString& stored);

// Fills currentSession().GatewayAccount / GatewayPassword from the Ksmsconfig rows
// "count" and "ekey"; a missing row leaves its field as it was.
void loadGatewayAccount();

// smzinidjb [user]: with remembering on, the operator and the password as
// typed (enciphered); with it off, both emptied so nothing stays behind.
void WriteLoginMemory(const QString& operatorName, const QString& typedPassword, bool remember);
// The remembered password in plain text; empty when there is none or it no
// longer deciphers.
QString rememberedLoginPassword();

// A change of password. Passwords set here are always trimmed and in upper
// case, as the login compares them.

// The operator's current password to check the change against, deciphered and
// folded; nothing when the operator has no row, and then no change is offered.
std::optional<QString> passwordForChange(const QString& operatorName);
// A password box of the change as it is checked and stored: trimmed, letters
// a-z in upper case.
QString foldedPasswordEntry(const QString& typed);
// The checks of the change-of-password dialog, in their order, on folded boxes.
// Empty when all pass, else the message.
QString passwordChangeProblem(const QString& storedPassword, const QString& oldPassword,
                              const QString& newPassword, const QString& confirmation);
// Stores the new password, enciphered, for the operator.
void setLoginPassword(const QString& operatorName, const QString& newPassword);
