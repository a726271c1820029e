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

    void clear() const { runQuery(QStringLiteral("DELETE FROM ") + m_table); }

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
        BulkStatement query(m_select + QStringLiteral(" ORDER BY ") + Key);
        std::vector<Row> rows;
        while (query.next())
            rows.push_back(readRow<Row>(query, &Row::rowId, m_columns));
        return rows;
    }

    // The first row (in the order added) whose column holds the value.
    std::optional<Row> findFirst(const QString& column, const QVariant& value) const
    {
        QSqlQuery query =
            runQuery(m_select + QStringLiteral(" WHERE %1 = ? ORDER BY %2 LIMIT 1").arg(column, Key), {value});
        if (!query.next())
            return std::nullopt;
        return readRow<Row>(query, &Row::rowId, m_columns);
    }

    void remove(qint64 rowId) const
    {
        runQuery(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_table, Key), {rowId});
    }

    qint64 count() const { return queryValue(QStringLiteral("SELECT COUNT(*) FROM ") + m_table).toLongLong(); }

private:
    inline static const QString Key = QStringLiteral("auto");

    // One statement prepared once and bound through the engine's own
    // interface: a list of a hundred thousand chosen contacts spends its time
    // writing, not binding. Returns the new ids in order.
    std::vector<qint64> insertEach(const std::vector<Row>& rows) const
    {
        std::vector<qint64> ids;
        if (rows.empty())
            return ids;
        ids.reserve(rows.size());
        BulkStatement insert(m_insert);
        for (const Row& row : rows) {
            bindWritten<Row>(insert, row, m_columns);
            insert.run();
            ids.push_back(insert.insertedRowId());
        }
        return ids;
    }

    QString m_table;
    std::span<const TableColumn<Row>> m_columns;
    QString m_select;
    QString m_insert;
};
