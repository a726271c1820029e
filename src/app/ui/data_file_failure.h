#pragma once
#include <QString>

// The road out when the data file cannot be used: the operator is led into
// the restore of a backup, told that the program must end, and it ends.

// Shows firstMessage, runs the restore step of the backup window without
// showing the window, shows the closing message and ends the process.
[[noreturn]] void endAfterRestore(const QString& firstMessage);

// The data file is missing or held by another program.
QString unopenableDataFileMessage();
// The data file opens but is damaged; it names the download page.
QString damagedDataFileMessage();
