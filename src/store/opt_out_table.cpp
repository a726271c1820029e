#include "store/opt_out_table.h"

#include "store/bulk_statement.h"
#include "store/database.h"
#include "store/table_columns.h"

#include <QSet>
#include <QSqlQuery>

namespace OptOutTable {
namespace {
const QString Table = QStringLiteral("sms_optout");
const QString Key = QStringLiteral("auto");

// clang-format off
constexpr TableColumn<OptOutRow> Columns[] = {
    column<&OptOutRow::tel>(u"tel"),
    column<&OptOutRow::optdate>(u"optdate"),
    column<&OptOutRow::bz>(u"bz"),
};
// clang-format on

QSet<QString> listedNumbers()
{
    const QStringList listed = numbers();
    return QSet<QString>(listed.begin(), listed.end());
}
} // namespace

bool exists()
{
    // The catalogue's name is SQLite's own.
    return queryValue(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {Table})
        .isValid();
}

// The list came after the first data files were delivered; those gain it
// when they are opened.
void ensure()
{
    if (exists())
        return;
    Transaction transaction;
    runQuery(QStringLiteral("CREATE TABLE sms_optout (auto INTEGER PRIMARY KEY AUTOINCREMENT, tel TEXT, "
                            "optdate REAL, bz TEXT)"));
    runQuery(QStringLiteral("CREATE UNIQUE INDEX sms_optout_tel ON sms_optout (tel)"));
    transaction.commit();
}

std::vector<OptOutRow> all()
{
    std::vector<OptOutRow> rows;
    if (!exists())
        return rows;
    static const QString sql = QStringLiteral("SELECT ") + selectList<OptOutRow>(Key, Columns) +
                               QStringLiteral(" FROM ") + Table + QStringLiteral(" ORDER BY ") + Key +
                               QStringLiteral(" DESC");
    BulkStatement query(sql);
    while (query.next())
        rows.push_back(readRow<OptOutRow>(query, &OptOutRow::rowId, Columns));
    return rows;
}

QStringList numbers()
{
    QStringList out;
    if (!exists())
        return out;
    // The engine's own reading: a list of a hundred thousand numbers is read
    // at every send.
    BulkStatement query(QStringLiteral("SELECT tel FROM sms_optout"));
    while (query.next())
        out << query.text(0);
    return out;
}

std::vector<qint64> numberValues()
{
    std::vector<qint64> out;
    if (!exists())
        return out;
    // Read as numbers by the engine: no text is made for a hundred thousand rows.
    BulkStatement query(QStringLiteral("SELECT CAST(tel AS INTEGER) FROM sms_optout"));
    while (query.next())
        out.push_back(query.integer(0));
    return out;
}

int insertNew(const std::vector<OptOutRow>& rows)
{
    ensure();
    Transaction transaction;
    QSet<QString> taken = listedNumbers();
    BulkStatement insert(insertStatement<OptOutRow>(Table, Columns));
    int added = 0;
    for (const OptOutRow& row : rows) {
        if (row.tel.isEmpty() || taken.contains(row.tel))
            continue;
        taken.insert(row.tel);
        OptOutRow written = row;
        written.bz = bindableText(row.bz);
        bindWritten<OptOutRow>(insert, written, Columns);
        insert.run();
        ++added;
    }
    transaction.commit();
    return added;
}

int remove(const QStringList& numbers)
{
    if (!exists())
        return 0;
    Transaction transaction;
    QSqlQuery statement = prepareQuery(QStringLiteral("DELETE FROM sms_optout WHERE tel = ?"));
    int removed = 0;
    for (const QString& number : numbers) {
        statement.bindValue(0, number);
        execQuery(statement);
        removed += statement.numRowsAffected();
    }
    transaction.commit();
    return removed;
}
} // namespace OptOutTable
