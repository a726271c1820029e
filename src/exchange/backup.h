#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// Backups of the data file in the folder bak/ beside the program.

QString backupFolder();
// zaveve2009年5月7日备份.mdb: month and day without leading zeros, so one
// backup a day; a second one that day replaces the first.
QString backupFileName(QDate day);

// Takes today's backup through SQLite's online backup, so the copy is whole
// even while the program has the file open, and puts it in place only when it
// is complete. Returns its full path; throws AppError with the reason.
QString backUpDataFile();

// Names (without folder) of the *.mdb files in bak/, in the order the file
// system gives them.
QStringList listBackups();
// False when the file could not be deleted (it stays on disk).
bool deleteBackup(const QString& name);

// The only test a restore file must pass: its full path, lower-cased, holds
// both "zaveve" and "mdb".
bool isRestorableBackup(const QString& path);

// Puts a copy of the file in place of the data file. The program's
// connection is closed first. The file being replaced is kept in bak/ under
// a name that says so (see keptDataFileName), so a wrong restore can be
// undone. The new file is written beside the data file and renamed over it,
// so a failure at any point leaves the old data file whole; the connection is
// then reopened and AppError thrown. Returns the kept copy's path (empty when
// there was no data file to keep).
QString restoreDataFile(const QString& source);
// zaveve2026年12月14日10时05分09秒恢复前备份.mdb
QString keptDataFileName(const QDateTime& moment);
