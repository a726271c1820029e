#pragma once
#include <QString>

// Mobile number as the whole program checks it: trimmed, one leading "0" of a
// text longer than 2 characters dropped, then 11 digits starting with "1".
bool IsMobileNumber(const QString& text);
// The number that check looks at: trimmed, that leading "0" dropped. Two
// texts with the same key are one mobile number ("013900000001", "13900000001").
QString mobileNumberKey(const QString& text);
// The check while a number is typed: no leading "0" dropped.
bool IsMobileNumberStrict(const QString& text);
bool IsValidEmail(const QString& text);
// Removes / : \ | * < > and the full-width comma; keeps everything else.
QString CleanFileName(const QString& text);
