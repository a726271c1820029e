#pragma once
// For the fuzz targets that write into a data file: one empty data file in a
// temporary folder for the whole run, written without waiting for the disk.
#include "store/database.h"

#include <QCoreApplication>
#include <QTemporaryDir>

inline bool openThrowawayDataFile(const char* programName)
{
    static int argc = 1;
    static QByteArray name(programName);
    static char* argv[] = {name.data(), nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/zaveve.mdb");
    Database::createDataFile(path);
    if (!Database::open(path))
        return false;
    // The file is thrown away: no input needs to wait for the disk.
    runQuery(QStringLiteral("PRAGMA synchronous = OFF"));
    runQuery(QStringLiteral("PRAGMA journal_mode = MEMORY"));
    return true;
}
