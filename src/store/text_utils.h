#pragma once
#include <QString>

// Trimming removes blanks and control characters (every character up to and
// including the space) at both ends; unlike QString::trimmed it keeps the
// ideographic space and other Unicode blanks. Case folding changes only the
// ASCII letters.
QString TrimBlanks(const QString& text);
QString UpperAscii(QString text);
QString LowerAscii(QString text);
bool IsBlank(const QString& text); // empty after TrimBlanks
