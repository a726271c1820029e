#include "store/group_path_table.h"

#include "store/database.h"
#include "store/table_columns.h"

namespace GroupPathTable {
namespace {
const QString Table = QStringLiteral("SMS_fzdr");
const QString Key = QStringLiteral("auto");

// clang-format off
constexpr TableColumn<GroupPathRow> Columns[] = {
    column<&GroupPathRow::fltext>(u"fltext"),
    column<&GroupPathRow::by1>(u"by1"),
    column<&GroupPathRow::by2>(u"by2"),
};
// clang-format on
} // namespace

void clear()
{
    runQuery(QStringLiteral("DELETE FROM ") + Table);
}

qint64 insert(const GroupPathRow& row)
{
    static const QString sql = insertStatement<GroupPathRow>(Table, Columns);
    return SqlDialect::insertRow(sql, writtenValues<GroupPathRow>(row, Columns));
}

std::vector<GroupPathRow> allInPathOrder()
{
    QSqlQuery query = runQuery(QStringLiteral("SELECT ") + selectList<GroupPathRow>(Key, Columns) +
                               QStringLiteral(" FROM ") + Table + QStringLiteral(" ORDER BY fltext, auto"));
    std::vector<GroupPathRow> rows;
    while (query.next())
        rows.push_back(readRow<GroupPathRow>(query, &GroupPathRow::rowId, Columns));
    return rows;
}
} // namespace GroupPathTable
