#pragma once
#include <QString>

// Where the program's files lie.
//  - program folder: $QINGHE_HOME when set; else, for an installed program, the
//    user's data folder + "/qinghe" (~/.local/share/qinghe, after $XDG_DATA_HOME),
//    as the installation's folders are not the operator's to write; else the
//    executable's folder. The data file zaveve.mdb, config.ini, Mail.ini, bak/,
//    version.txt and the updater lie here. (The manual belongs to the program,
//    not its data: platform/help.h.)
//  - installation: a program installed under a prefix (/usr) runs from
//    <prefix>/bin and finds what it delivers in <prefix>/share/qinghe: the empty
//    data file and the forbidden-word list, which its first start copies into
//    the program folder. A program run from its build folder is not installed.
//  - system folder: one folder shared by every copy of the program for SMS.ini,
//    busi.ini and smzinidjb (the files Windows keeps in its own directory):
//    $QINGHE_SYSTEM_DIR when set, else the user's config folder + "/qinghe-system".
//  - temp folder: $QINGHE_TEMP when set, else the system's temporary folder.
namespace AppPaths {
QString programDir();
QString systemDir();
QString tempDir();

QString programFile(const QString& name);
QString systemFile(const QString& name);
QString tempFile(const QString& name);

QString dataFile(); // programFile("zaveve.mdb")

// The installation's prefix (the folder above the executable's "bin") when the
// program is installed, else empty.
QString installPrefix();
// <prefix>/share/qinghe when installed, else empty.
QString deliveredDir();

// Tests point the folders at temporary ones; an empty text drops the override.
void overrideProgramDir(const QString& dir);
void overrideSystemDir(const QString& dir);
void overrideTempDir(const QString& dir);
void overrideInstallPrefix(const QString& prefix);
} // namespace AppPaths
