#pragma once
#include <QString>

// Login rules, apart from the window that asks for the password.

// The operator's stored password, deciphered and folded to upper case. An
// operator without a row gets one with an empty password, which the first
// login then has to match. Throws DataError / AppError on a broken table.
QString StoredLoginPassword(const QString& operatorName);

// Letters a-z and A-Z are the same; nothing is trimmed, so a stray blank is
// part of the password.
bool LoginPasswordMatches(const QString& typed, const QString& stored);

// Fills Session().GatewayAccount / GatewayPassword from the Ksmsconfig rows
// "count" and "ekey"; a missing row leaves its field as it was.
void LoadGatewayAccount();

// smzinidjb [user]: with remembering on, the operator and the password as
// typed (enciphered); with it off, both emptied so nothing stays behind.
void WriteLoginMemory(const QString& operatorName, const QString& typedPassword, bool remember);
// The remembered password in plain text; empty when there is none or it no
// longer deciphers.
QString RememberedLoginPassword();

// The checks of the change-of-password dialog, in their order, on boxes
// already trimmed and upper-cased. Empty when all pass, else the message.
QString PasswordChangeProblem(const QString& storedPassword, const QString& oldPassword,
                              const QString& newPassword, const QString& confirmation);
