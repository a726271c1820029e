#pragma once
#include <QString>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// One statement prepared once on the program's connection and run for many
// rows, bound through the engine's own interface: for a write of a hundred
// thousand rows QSqlQuery's per-value work (a QVariant per value, a copy of
// the bound list per run) costs more than the engine's own writing. Runs in
// the caller's transaction; errors are thrown as DataError. Indexes count
// from 0, as QSqlQuery's do.
class BulkStatement {
public:
    explicit BulkStatement(const QString& sql);
    ~BulkStatement();
    BulkStatement(const BulkStatement&) = delete;
    BulkStatement& operator=(const BulkStatement&) = delete;

    // A null QString binds as NULL, as QSqlQuery binds it.
    void bind(int index, const QString& text);
    void bind(int index, qint64 value);
    void bind(int index, int value) { bind(index, qint64(value)); }
    void bind(int index, bool value) { bind(index, qint64(value)); }
    void bind(int index, double value);
    template <typename T> void bind(int index, const std::optional<T>& value)
    {
        if (value)
            bind(index, *value);
        else
            bindNull(index);
    }
    void bindNull(int index);

    // Runs the statement with the values bound and makes it ready for the
    // next row; the bound values are dropped.
    void run();
    // The key the engine gave the row the last run inserted.
    qint64 insertedRowId() const;

    // Reading: steps to the next row of a SELECT; false (and ready to run
    // again) after the last one. Columns count from 0.
    bool next();
    bool isNull(int column) const;
    // NULL reads as a null QString, as QSqlQuery reads it.
    QString text(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    void read(int column, QString& out) const { out = text(column); }
    void read(int column, qint64& out) const { out = integer(column); }
    void read(int column, bool& out) const { out = integer(column) != 0; }
    void read(int column, std::optional<int>& out) const
    {
        out = isNull(column) ? std::nullopt : std::optional<int>(int(integer(column)));
    }
    void read(int column, std::optional<qint64>& out) const
    {
        out = isNull(column) ? std::nullopt : std::optional<qint64>(integer(column));
    }
    void read(int column, std::optional<double>& out) const
    {
        out = isNull(column) ? std::nullopt : std::optional<double>(real(column));
    }

private:
    [[noreturn]] void fail() const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};

// The engine's own handle of the program's connection, or nullptr when the
// connection is not SQLite's (never for the data file).
sqlite3* connectionHandle();
