#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "store/data_error.h"

// The program's one connection to the data file zaveve.mdb. One connection for
// the whole program means a row written is at once visible to every window.
class Database {
public:
    // Opens an existing data file; a missing file is an error and is never
    // created. Waits at most 2 seconds on a file another process has locked.
    static bool open(const QString& path, QString* error = nullptr);
    static void close();
    static bool isOpen();
    static QSqlDatabase connection();
    static QString filePath();
    // False when another program holds the open file locked or it cannot be
    // read at all; waits at most waitMs for a lock. A file that reads but is no
    // sound data file counts as accessible: its first statement tells.
    static bool isAccessible(int waitMs);

    // Makes a new data file with every table in place and no rows (the build's
    // delivered file, tests, samples). Throws DataError; refuses an existing file.
    static void createDataFile(const QString& path);
    static QString schemaScript();
};

// Prepared statements with bound values only. Both throw DataError.
QSqlQuery prepareQuery(const QString& sql);
void execQuery(QSqlQuery& query);
// Prepares, binds the values in order, runs.
QSqlQuery runQuery(const QString& sql, const QVariantList& values = {});
// The first column of the first row, or an invalid QVariant when no row.
QVariant queryValue(const QString& sql, const QVariantList& values = {});

// The few spots where engines differ each have their one helper here, so the
// statements elsewhere stay standard SQL.
namespace SqlDialect {
// Runs a prepared INSERT with its values bound in order and returns the id the
// engine gave the new row.
qint64 insertRow(const QString& sql, const QVariantList& values);
// The id the engine gave the row a prepared INSERT just added (batches that
// prepare their INSERT once).
qint64 insertedRowId(const QSqlQuery& insert);

// Writes value into valueColumn of the first row (lowest key) whose nameColumn
// holds name, or inserts a row with both when there is none. Names need not be
// unique in the table, so no engine's own upsert serves.
void updateElseInsert(const QString& table, const QString& keyColumn, const QString& nameColumn,
                      const QString& valueColumn, const QVariant& name, const QVariant& value);

// "<column> LIKE ? ESCAPE ...": true for texts that begin with the bound
// likePrefixPattern, ignoring the case of ASCII letters as SQLite's LIKE does.
QString likePrefixCondition(const QString& column);

// The business suite's own file, beside the data file on the same connection
// for as long as this lives, read only (a missing file is an error, never
// created). Attach it before a transaction begins and let it go after the
// transaction ended: engines refuse both inside one. Throws DataError.
class AttachedSuiteFile {
public:
    explicit AttachedSuiteFile(const QString& path);
    ~AttachedSuiteFile();
    AttachedSuiteFile(const AttachedSuiteFile&) = delete;
    AttachedSuiteFile& operator=(const AttachedSuiteFile&) = delete;
};
// What goes before a table's name: "" for the data file's own tables, the
// attached file's schema name and a dot for the suite file's.
QString tablePrefix(bool suiteFile);

// Lets the connection keep up to this many megabytes of the data file in
// memory while it lives, for a write of very many rows: SQLite's own cache of
// 2 MB would write index pages out and read them back for every few rows.
// Other engines size their caches themselves; there it does nothing.
class BulkWriteCache {
public:
    explicit BulkWriteCache(int megabytes);
    ~BulkWriteCache();
    BulkWriteCache(const BulkWriteCache&) = delete;
    BulkWriteCache& operator=(const BulkWriteCache&) = delete;

private:
    QVariant m_previous;
};
} // namespace SqlDialect

// A text to bind where the column holds empty text, never NULL: a null
// QString binds as NULL, which no text equals and no reader expects.
QString bindableText(const QString& text);

// A LIKE pattern matching texts that begin with the given text, whatever
// wildcards it holds; bind it to SqlDialect::likePrefixCondition.
QString likePrefixPattern(const QString& text);

// One transaction on the program's connection; rolls back unless committed.
class Transaction {
public:
    Transaction();
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    bool m_open = false;
};
