#include "store/database.h"

#include "store/data_error.h"
#include "store/opt_out_table.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

namespace {
const QString ConnectionName = QStringLiteral("qinghe");
QString openPath;

QString errorText(const QSqlError& error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("Unknown data file error") : text;
}
} // namespace

bool Database::open(const QString& path, QString* error)
{
    close();
    const auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        close();
        return false;
    };
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return fail(QStringLiteral("The data file %1 does not exist").arg(path));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
    // mode=rw: open read-write and fail rather than create a missing file.
    db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                       QStringLiteral("?mode=rw"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open())
        return fail(errorText(db.lastError()));
    openPath = info.absoluteFilePath();
    // A data file from before the opt-out list gains its table here. One that
    // cannot be written now (locked, read-only, damaged) reads as having an
    // empty list, and the first addition to the list tries again.
    try {
        OptOutTable::ensure();
    } catch (const DataError&) {
    }
    return true;
}

void Database::close()
{
    if (QSqlDatabase::contains(ConnectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(ConnectionName);
    }
    openPath.clear();
}

bool Database::isOpen()
{
    return QSqlDatabase::contains(ConnectionName) && QSqlDatabase::database(ConnectionName, false).isOpen();
}

QSqlDatabase Database::connection()
{
    return QSqlDatabase::database(ConnectionName, false);
}

QString Database::filePath()
{
    return openPath;
}

namespace {
// SQLite result codes that mean "somebody else has it" or "cannot get at
// it", as opposed to a file that is there but is no sound data file.
bool isAccessProblem(const QString& nativeCode)
{
    bool ok = false;
    const int primary = nativeCode.toInt(&ok) & 0xFF;
    if (!ok)
        return false;
    constexpr int Perm = 3, Busy = 5, Locked = 6, CantOpen = 14, Auth = 23;
    return primary == Perm || primary == Busy || primary == Locked || primary == CantOpen || primary == Auth;
}
} // namespace

bool Database::isAccessible(int waitMs)
{
    // Reading the schema takes a shared lock, which a writer holding the file
    // refuses; opening alone would not notice.
    QSqlQuery probe(connection());
    probe.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(waitMs));
    const bool read = probe.exec(QStringLiteral("PRAGMA schema_version"));
    const QSqlError error = probe.lastError();
    probe.exec(QStringLiteral("PRAGMA busy_timeout = 2000"));
    return read || !isAccessProblem(error.nativeErrorCode());
}

// Resources of a static library are registered by hand.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

QString Database::schemaScript()
{
    initSchemaResource();
    QFile file(QStringLiteral(":/store/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("The schema of the data file is missing from the program"));
    return QString::fromUtf8(file.readAll());
}

void Database::createDataFile(const QString& path)
{
    if (QFileInfo::exists(path))
        throw DataError(QStringLiteral("%1 exists already").arg(path));
    const QString name = QStringLiteral("qinghe-create");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw dataErrorOf(db.lastError());
        // Statements end with ';' at a line end; comments are whole lines.
        QString statement;
        const QStringList lines = schemaScript().split(u'\n');
        for (const QString& line : lines) {
            const QString t = line.trimmed();
            if (t.startsWith(QStringLiteral("--")) || t.isEmpty())
                continue;
            const qsizetype comment = line.indexOf(QStringLiteral("--"));
            statement += (comment >= 0 ? line.left(comment) : line) + u'\n';
            if (t.endsWith(u';') || (comment >= 0 && line.left(comment).trimmed().endsWith(u';'))) {
                QSqlQuery q(db);
                if (!q.exec(statement)) {
                    const DataError failed = dataErrorOf(q.lastError());
                    db.close();
                    QFile::remove(path);
                    throw DataError(failed.engineText() + QStringLiteral(" in: ") + statement, failed.words());
                }
                statement.clear();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QSqlQuery prepareQuery(const QString& sql)
{
    QSqlQuery query(Database::connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw dataErrorOf(query.lastError());
    return query;
}

void execQuery(QSqlQuery& query)
{
    if (!query.exec())
        throw dataErrorOf(query.lastError());
}

QSqlQuery runQuery(const QString& sql, const QVariantList& values)
{
    QSqlQuery query = prepareQuery(sql);
    for (const QVariant& v : values)
        query.addBindValue(v);
    execQuery(query);
    return query;
}

QVariant queryValue(const QString& sql, const QVariantList& values)
{
    QSqlQuery query = runQuery(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

namespace SqlDialect {
qint64 insertRow(const QString& sql, const QVariantList& values)
{
    return insertedRowId(runQuery(sql, values));
}

qint64 insertedRowId(const QSqlQuery& insert)
{
    const QVariant id = insert.lastInsertId();
    if (!id.isValid())
        throw DataError(QStringLiteral("The data file gave no id for the new row"));
    return id.toLongLong();
}

void updateElseInsert(const QString& table, const QString& keyColumn, const QString& nameColumn,
                      const QString& valueColumn, const QVariant& name, const QVariant& value)
{
    const QSqlQuery update =
        runQuery(QStringLiteral("UPDATE %1 SET %4 = ? WHERE %2 = (SELECT MIN(%2) FROM %1 WHERE %3 = ?)")
                     .arg(table, keyColumn, nameColumn, valueColumn),
                 {value, name});
    if (update.numRowsAffected() > 0)
        return;
    runQuery(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table, nameColumn, valueColumn),
             {name, value});
}

QString likePrefixCondition(const QString& column)
{
    return column + QStringLiteral(" LIKE ? ESCAPE '\\'");
}
} // namespace SqlDialect

QString bindableText(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QString likePrefixPattern(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 1);
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped + u'%';
}

Transaction::Transaction()
{
    // SQLite takes the write lock at the start: a transaction that read first
    // and wrote later would meet another program's write half-way and fail at
    // once (SQLite does not wait there, since both could wait for ever). Taken
    // up front, the wait for the other program's commit is the ordinary one.
    QSqlDatabase db = Database::connection();
    if (db.driverName() == QStringLiteral("QSQLITE")) {
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw dataErrorOf(begin.lastError());
    } else if (!db.transaction()) {
        throw dataErrorOf(db.lastError());
    }
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open)
        Database::connection().rollback();
}

void Transaction::commit()
{
    if (!Database::connection().commit())
        throw dataErrorOf(Database::connection().lastError());
    m_open = false;
}

namespace {
bool isSqlite()
{
    return Database::connection().driverName() == QStringLiteral("QSQLITE");
}
} // namespace

namespace {
const QString SuiteSchema = QStringLiteral("busidata");
} // namespace

SqlDialect::AttachedSuiteFile::AttachedSuiteFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw DataError(QStringLiteral("The business suite's file %1 does not exist").arg(path),
                        QStringLiteral("找不到鹿鸣居软件的数据文件"));
    // The path is a bound value; mode=ro opens it without writing or creating.
    runQuery(QStringLiteral("ATTACH DATABASE ? AS ") + SuiteSchema,
             {QVariant(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                       QStringLiteral("?mode=ro"))});
    // A file that is no database is only found out by reading it.
    try {
        runQuery(QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master").arg(SuiteSchema));
    } catch (const DataError&) {
        QSqlQuery detach(Database::connection());
        detach.exec(QStringLiteral("DETACH DATABASE ") + SuiteSchema);
        throw;
    }
}

SqlDialect::AttachedSuiteFile::~AttachedSuiteFile()
{
    QSqlQuery detach(Database::connection());
    detach.exec(QStringLiteral("DETACH DATABASE ") + SuiteSchema);
}

QString SqlDialect::tablePrefix(bool suiteFile)
{
    return suiteFile ? SuiteSchema + u'.' : QString();
}

SqlDialect::BulkWriteCache::BulkWriteCache(int megabytes)
{
    if (!isSqlite())
        return;
    m_previous = queryValue(QStringLiteral("PRAGMA cache_size"));
    // A negative size counts kibibytes rather than pages.
    runQuery(QStringLiteral("PRAGMA cache_size = %1").arg(-qint64(megabytes) * 1024));
}

SqlDialect::BulkWriteCache::~BulkWriteCache()
{
    if (!m_previous.isValid())
        return;
    QSqlQuery query(Database::connection());
    query.exec(QStringLiteral("PRAGMA cache_size = %1").arg(m_previous.toLongLong()));
}
