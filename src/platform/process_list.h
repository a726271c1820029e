#pragma once
#include <QString>

// The system's process list. Names are executable file names without folder,
// compared after folding both to lower case.
bool IsProcessRunning(const QString& fileName);
int CountProcesses(const QString& fileName);

// Executable names of this program and of its updater on this platform
// ("Qinghe.exe" and "QingheUpdate.exe" on Windows).
QString programExecutableName();
QString updaterExecutableName();
