#include "store/sms_group_table.h"

#include "store/database.h"
#include "store/table_columns.h"

#include <QSqlQuery>

namespace SmsGroupTable {
namespace {
const QString Table = QStringLiteral("KSMS_group");
const QString Key = QStringLiteral("auto");

// clang-format off
constexpr TableColumn<SmsGroup> Columns[] = {
    // DATE is a keyword; the standard double quotes make it a name on every engine.
    column<&SmsGroup::date>(u"\"date\""),
    column<&SmsGroup::groupname>(u"groupname"),
    column<&SmsGroup::bz>(u"bz"),
    column<&SmsGroup::czr>(u"czr"),
    column<&SmsGroup::isPrivate>(u"private"),
};
// clang-format on

const QString& selectFrom()
{
    static const QString sql =
        QStringLiteral("SELECT ") + selectList<SmsGroup>(Key, Columns) + QStringLiteral(" FROM ") + Table;
    return sql;
}

std::vector<SmsGroup> readAll(QSqlQuery& query)
{
    std::vector<SmsGroup> groups;
    while (query.next())
        groups.push_back(readRow<SmsGroup>(query, &SmsGroup::groupId, Columns));
    return groups;
}
} // namespace

std::vector<SmsGroup> visibleTo(const QString& operatorName)
{
    // A group whose private mark was never written counts as public.
    QSqlQuery query =
        runQuery(selectFrom() + QStringLiteral(" WHERE COALESCE(private, 0) = 0 OR czr = ? ORDER BY ") + Key,
                 {operatorName});
    return readAll(query);
}

std::optional<SmsGroup> find(qint64 groupId)
{
    QSqlQuery query = runQuery(selectFrom() + QStringLiteral(" WHERE ") + Key + QStringLiteral(" = ?"), {groupId});
    if (!query.next())
        return std::nullopt;
    return readRow<SmsGroup>(query, &SmsGroup::groupId, Columns);
}

std::vector<SmsGroup> named(const QString& groupname)
{
    QSqlQuery query = runQuery(selectFrom() + QStringLiteral(" WHERE groupname = ? ORDER BY ") + Key, {groupname});
    return readAll(query);
}

qint64 insert(const SmsGroup& group)
{
    static const QString sql = insertStatement<SmsGroup>(Table, Columns);
    return SqlDialect::insertRow(sql, writtenValues<SmsGroup>(group, Columns));
}

void update(const SmsGroup& group)
{
    static const QString sql = updateStatement<SmsGroup>(Table, Key, Columns);
    QVariantList values = writtenValues<SmsGroup>(group, Columns);
    values << group.groupId;
    runQuery(sql, values);
}

void remove(qint64 groupId)
{
    runQuery(QStringLiteral("DELETE FROM ") + Table + QStringLiteral(" WHERE ") + Key + QStringLiteral(" = ?"),
             {groupId});
}
} // namespace SmsGroupTable
