#include "store/bulk_statement.h"

#include "store/data_error.h"
#include "store/database.h"

#include <QSqlDriver>

#include <sqlite3.h>

sqlite3* connectionHandle()
{
    const QVariant handle = Database::connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

BulkStatement::BulkStatement(const QString& sql) : m_db(connectionHandle())
{
    if (!m_db)
        throw DataError(QStringLiteral("the data file is not open"));
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
        fail();
}

BulkStatement::~BulkStatement()
{
    sqlite3_finalize(m_statement);
}

void BulkStatement::fail() const
{
    throw DataError(QString::fromUtf8(sqlite3_errmsg(m_db)), dataFileWords(sqlite3_extended_errcode(m_db)));
}

void BulkStatement::bind(int index, const QString& text)
{
    if (text.isNull()) {
        bindNull(index);
        return;
    }
    // The text lives until run(), which is where the engine reads it.
    if (sqlite3_bind_text16(m_statement, index + 1, text.utf16(), int(text.size() * 2), SQLITE_STATIC) !=
        SQLITE_OK)
        fail();
}

void BulkStatement::bind(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_statement, index + 1, value) != SQLITE_OK)
        fail();
}

void BulkStatement::bind(int index, double value)
{
    if (sqlite3_bind_double(m_statement, index + 1, value) != SQLITE_OK)
        fail();
}

void BulkStatement::bindNull(int index)
{
    if (sqlite3_bind_null(m_statement, index + 1) != SQLITE_OK)
        fail();
}

void BulkStatement::run()
{
    const int step = sqlite3_step(m_statement);
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    if (step != SQLITE_DONE && step != SQLITE_ROW)
        fail();
}

qint64 BulkStatement::insertedRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

bool BulkStatement::next()
{
    const int step = sqlite3_step(m_statement);
    if (step == SQLITE_ROW)
        return true;
    sqlite3_reset(m_statement);
    if (step != SQLITE_DONE)
        fail();
    return false;
}

bool BulkStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

QString BulkStatement::text(int column) const
{
    const void* units = sqlite3_column_text16(m_statement, column);
    if (!units)
        return QString();
    const int bytes = sqlite3_column_bytes16(m_statement, column);
    return QString(reinterpret_cast<const QChar*>(units), bytes / 2);
}

qint64 BulkStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double BulkStatement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}
