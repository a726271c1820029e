#pragma once
#include <QString>

// Where the program's files lie.
//  - program folder: the executable's folder, or $QINGHE_HOME when set. The data
//    file zaveve.mdb, config.ini, Mail.ini, bak/, version.txt and the updater lie
//    here. (The manual belongs to the program, not its data: platform/help.h.)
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

// Tests point the folders at temporary ones; an empty text drops the override.
void overrideProgramDir(const QString& dir);
void overrideSystemDir(const QString& dir);
void overrideTempDir(const QString& dir);
} // namespace AppPaths
