#pragma once
#include "store/bulk_statement.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <span>

// One list of a table's columns, each a column name and the member of the row
// struct it fills, gives every statement its column list, its bound values
// and its reading order. The row's key column (AutoNumber) is not in the list:
// the engine gives it, and readers take it from the column before the list.

namespace TableValue {
// A null QString binds as NULL, as an empty column reads.
inline QVariant bound(const QString& v)
{
    return v;
}
inline QVariant bound(bool v)
{
    return int(v);
}
inline QVariant bound(qint64 v)
{
    return v;
}
inline QVariant bound(const std::optional<int>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int));
}
inline QVariant bound(const std::optional<qint64>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::LongLong));
}
inline QVariant bound(const std::optional<double>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

inline void read(const QVariant& v, QString& out)
{
    out = v.toString();
}
inline void read(const QVariant& v, bool& out)
{
    out = v.toInt() != 0;
}
inline void read(const QVariant& v, qint64& out)
{
    out = v.toLongLong();
}
template <typename T> void read(const QVariant& v, std::optional<T>& out)
{
    out = v.isNull() ? std::nullopt : std::optional<T>(v.value<T>());
}
} // namespace TableValue

template <typename Row> struct TableColumn {
    const char16_t* name;
    QVariant (*get)(const Row&);
    void (*set)(Row&, const QVariant&);
    // Binds the value as get() gives it, without a QVariant (bulk writes).
    void (*bind)(BulkStatement&, int index, const Row&);
    // Reads the value from a column of the statement's current row.
    void (*fetch)(const BulkStatement&, int column, Row&);
};

namespace TableColumnDetail {
template <typename T> struct MemberOf;
template <typename R, typename V> struct MemberOf<V R::*> {
    using Row = R;
};
} // namespace TableColumnDetail

// column<&Contact::name>(u"name")
template <auto Member> constexpr auto column(const char16_t* name)
{
    using Row = typename TableColumnDetail::MemberOf<decltype(Member)>::Row;
    return TableColumn<Row>{name, [](const Row& row) { return TableValue::bound(row.*Member); },
                            [](Row& row, const QVariant& v) { TableValue::read(v, row.*Member); },
                            [](BulkStatement& s, int index, const Row& row) { s.bind(index, row.*Member); },
                            [](const BulkStatement& s, int at, Row& row) { s.read(at, row.*Member); }};
}

template <typename Row> QStringList columnNames(std::span<const TableColumn<Row>> columns)
{
    QStringList names;
    for (const TableColumn<Row>& c : columns)
        names << QString::fromUtf16(c.name);
    return names;
}

// "key, a, b, ...": what readRow reads.
template <typename Row> QString selectList(const QString& key, std::span<const TableColumn<Row>> columns)
{
    return (QStringList{key} + columnNames(columns)).join(QStringLiteral(", "));
}

template <typename Row> QString insertStatement(const QString& table, std::span<const TableColumn<Row>> columns)
{
    QStringList marks;
    for (qsizetype i = 0; i < qsizetype(columns.size()); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columnNames(columns).join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// Binds writtenValues then the key.
template <typename Row>
QString updateStatement(const QString& table, const QString& key, std::span<const TableColumn<Row>> columns)
{
    return QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
        .arg(table, columnNames(columns).join(QStringLiteral(" = ?, ")), key);
}

template <typename Row> QVariantList writtenValues(const Row& row, std::span<const TableColumn<Row>> columns)
{
    QVariantList values;
    values.reserve(qsizetype(columns.size()));
    for (const TableColumn<Row>& c : columns)
        values << c.get(row);
    return values;
}

// Binds the written values to an INSERT prepared once for many rows.
template <typename Row>
void bindWritten(BulkStatement& statement, const Row& row, std::span<const TableColumn<Row>> columns)
{
    for (qsizetype i = 0; i < qsizetype(columns.size()); ++i)
        columns[i].bind(statement, int(i), row);
}

// The key from column `first`, the listed columns after it, from the
// statement's current row.
template <typename Row>
Row readRow(const BulkStatement& statement, qint64 Row::*key, std::span<const TableColumn<Row>> columns,
            int first = 0)
{
    Row row;
    row.*key = statement.integer(first);
    for (qsizetype i = 0; i < qsizetype(columns.size()); ++i)
        columns[i].fetch(statement, first + 1 + int(i), row);
    return row;
}

// The key from column `first`, the listed columns after it.
template <typename Row>
Row readRow(const QSqlQuery& query, qint64 Row::*key, std::span<const TableColumn<Row>> columns, int first = 0)
{
    Row row;
    row.*key = query.value(first).toLongLong();
    for (qsizetype i = 0; i < qsizetype(columns.size()); ++i)
        columns[i].set(row, query.value(first + 1 + int(i)));
    return row;
}
