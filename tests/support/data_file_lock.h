#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Another program holding the data file for writing while it lives: every
// write of ours waits the busy time-out, then fails; reading goes on.
class DataFileLock {
public:
    explicit DataFileLock(const QString& file)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        db.setDatabaseName(file);
        if (db.open())
            QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~DataFileLock()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(Name);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(Name);
    }
    DataFileLock(const DataFileLock&) = delete;
    DataFileLock& operator=(const DataFileLock&) = delete;

private:
    static inline const QString Name = QStringLiteral("another program");
};
