#pragma once
#include "store/database.h"
#include "store/table_columns.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

// The shape the work tables share (sms_send, sms_chose): rows keyed by their
// AutoNumber `auto` (Row::rowId), emptied and refilled as a whole, read in the
// order they were added.
template <typename Row> class WorkTable {
public:
    WorkTable(QString table, std::span<const TableColumn<Row>> columns)
        : m_table(std::move(table)), m_columns(columns),
          m_select(QStringLiteral("SELECT ") + selectList<Row>(Key, columns) + QStringLiteral(" FROM ") + m_table),
          m_insert(insertStatement<Row>(m_table, columns))
    {
    }

    void clear() const { RunQuery(QStringLiteral("DELETE FROM ") + m_table); }

    qint64 insert(const Row& row) const
    {
        return SqlDialect::insertRow(m_insert, writtenValues<Row>(row, m_columns));
    }

    // Returns the new rows' ids, in order.
    std::vector<qint64> insertMany(const std::vector<Row>& rows) const
    {
        // The two indexes of a long list outgrow the connection's usual cache.
        const SqlDialect::BulkWriteCache cache(std::clamp(int(rows.size() / 2000), 2, 64));
        Transaction transaction;
        std::vector<qint64> ids = insertEach(rows);
        transaction.commit();
        return ids;
    }

    void replaceAll(const std::vector<Row>& rows) const
    {
        Transaction transaction;
        clear();
        insertEach(rows);
        transaction.commit();
    }

    std::vector<Row> all() const
    {
        QSqlQuery query = RunQuery(m_select + QStringLiteral(" ORDER BY ") + Key);
        std::vector<Row> rows;
        while (query.next())
            rows.push_back(readRow<Row>(query, &Row::rowId, m_columns));
        return rows;
    }

    // The first row (in the order added) whose column holds the value.
    std::optional<Row> findFirst(const QString& column, const QVariant& value) const
    {
        QSqlQuery query =
            RunQuery(m_select + QStringLiteral(" WHERE %1 = ? ORDER BY %2 LIMIT 1").arg(column, Key), {value});
        if (!query.next())
            return std::nullopt;
        return readRow<Row>(query, &Row::rowId, m_columns);
    }

    void remove(qint64 rowId) const
    {
        RunQuery(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_table, Key), {rowId});
    }

    qint64 count() const { return QueryValue(QStringLiteral("SELECT COUNT(*) FROM ") + m_table).toLongLong(); }

private:
    inline static const QString Key = QStringLiteral("auto");

    // Rows go in a chunk at a time, one multi-row INSERT per chunk, and the
    // columns that are null in every row are left out: a list of a hundred
    // thousand chosen contacts would otherwise spend most of its time binding
    // one statement per row and NULL after NULL. Returns the new ids in order.
    std::vector<qint64> insertEach(const std::vector<Row>& rows) const
    {
        if (rows.empty())
            return {};
        std::vector<int> written;
        for (int c = 0; c < int(m_columns.size()); ++c)
            for (const Row& row : rows)
                if (!isNullText(m_columns[std::size_t(c)].get(row))) {
                    written.push_back(c);
                    break;
                }
        if (written.empty())
            written.push_back(0);
        // The rows added here are the ones above the highest id before them.
        const qint64 before = QueryValue(QStringLiteral("SELECT MAX(%1) FROM %2").arg(Key, m_table)).toLongLong();
        const std::size_t full = rows.size() / ChunkRows * ChunkRows;
        if (full > 0) {
            QSqlQuery chunk = PrepareQuery(chunkInsert(written, int(ChunkRows)));
            for (std::size_t first = 0; first < full; first += ChunkRows) {
                bindChunk(chunk, written, rows, first, int(ChunkRows));
                ExecQuery(chunk);
            }
        }
        if (full < rows.size()) {
            const int rest = int(rows.size() - full);
            QSqlQuery tail = PrepareQuery(chunkInsert(written, rest));
            bindChunk(tail, written, rows, full, rest);
            ExecQuery(tail);
        }
        QSqlQuery added =
            RunQuery(QStringLiteral("SELECT %1 FROM %2 WHERE %1 > ? ORDER BY %1").arg(Key, m_table), {before});
        std::vector<qint64> ids;
        ids.reserve(rows.size());
        while (added.next())
            ids.push_back(added.value(0).toLongLong());
        return ids;
    }

    static bool isNullText(const QVariant& v)
    {
        return v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isNull());
    }

    QString chunkInsert(const std::vector<int>& written, int rowsInChunk) const
    {
        QStringList names;
        for (int c : written)
            names << QString::fromUtf16(m_columns[std::size_t(c)].name);
        const QString marks =
            u'(' + QStringLiteral("?, ").repeated(int(written.size()) - 1) + QStringLiteral("?)");
        QStringList values;
        for (int r = 0; r < rowsInChunk; ++r)
            values << marks;
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(m_table, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }

    void bindChunk(QSqlQuery& query, const std::vector<int>& written, const std::vector<Row>& rows,
                   std::size_t first, int count) const
    {
        int at = 0;
        for (std::size_t r = first; r < first + std::size_t(count); ++r)
            for (int c : written)
                query.bindValue(at++, m_columns[std::size_t(c)].get(rows[r]));
    }

    // Rows per INSERT: far below every engine's limit of bound values.
    static constexpr std::size_t ChunkRows = 50;

    QString m_table;
    std::span<const TableColumn<Row>> m_columns;
    QString m_select;
    QString m_insert;
};
