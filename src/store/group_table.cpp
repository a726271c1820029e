#include "store/group_table.h"

#include "store/database.h"

namespace GroupTable {
namespace {
const QString SelectRow = QStringLiteral("SELECT id, text, Zid, Zjm, wztext FROM kcategory");

GroupRow readRow(const QSqlQuery& query)
{
    return {query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString(), query.value(4).toString()};
}

std::vector<GroupRow> readRows(QSqlQuery& query)
{
    std::vector<GroupRow> rows;
    while (query.next())
        rows.push_back(readRow(query));
    return rows;
}

// The column that tells whether a code of this length is taken. The shorter
// columns repeat an ancestor's code in every descendant, so there a place is
// taken as soon as any group at or below it exists.
QString takenColumn(int codeLength)
{
    switch (codeLength) {
    case 3:
        return QStringLiteral("Mainid");
    case 6:
        return QStringLiteral("Subid");
    case 9:
        return QStringLiteral("Subsubid");
    default:
        return QStringLiteral("Zid");
    }
}
} // namespace

std::vector<GroupRow> all()
{
    QSqlQuery query = runQuery(SelectRow + QStringLiteral(" ORDER BY Zid, id"));
    return readRows(query);
}

std::optional<GroupRow> find(qint64 id)
{
    QSqlQuery query = runQuery(SelectRow + QStringLiteral(" WHERE id = ?"), {id});
    if (!query.next())
        return std::nullopt;
    return readRow(query);
}

std::optional<QString> textOfCode(const QString& code)
{
    const QVariant text =
        queryValue(QStringLiteral("SELECT text FROM kcategory WHERE Zid = ? ORDER BY id LIMIT 1"), {code});
    return text.isValid() ? std::optional<QString>(text.toString()) : std::nullopt;
}

bool isEmpty()
{
    return !queryValue(QStringLiteral("SELECT 1 FROM kcategory LIMIT 1")).isValid();
}

GroupRow insert(const QString& storedName, const QString& code, const QString& mnemonic, const QString& pathText)
{
    const qint64 id = SqlDialect::insertRow(
        QStringLiteral("INSERT INTO kcategory (text, Mainid, Subid, Subsubid, Zid, Zjm, wztext) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {bindableText(storedName), code.left(3), code.left(6), code.left(9), code, bindableText(mnemonic),
         pathText});
    return {id, storedName, code, mnemonic, pathText};
}

void setPathText(qint64 id, const QString& pathText)
{
    runQuery(QStringLiteral("UPDATE kcategory SET wztext = ? WHERE id = ?"), {bindableText(pathText), id});
}

void rename(qint64 id, const QString& storedName, const QString& mnemonic)
{
    runQuery(QStringLiteral("UPDATE kcategory SET text = ?, Zjm = ? WHERE id = ?"),
             {bindableText(storedName), bindableText(mnemonic), id});
}

void remove(qint64 id)
{
    runQuery(QStringLiteral("DELETE FROM kcategory WHERE id = ?"), {id});
}

QSet<QString> takenCodes(int codeLength, const QString& prefix)
{
    QSet<QString> taken;
    QSqlQuery query = runQuery(QStringLiteral("SELECT DISTINCT %1 FROM kcategory WHERE length(%1) = ? AND "
                                              "substr(%1, 1, ?) = ?")
                                   .arg(takenColumn(codeLength)),
                               {codeLength, prefix.size(), bindableText(prefix)});
    while (query.next())
        taken.insert(query.value(0).toString());
    return taken;
}

bool hasNameUnder(int codeLength, const QString& parentCode, const QString& storedName)
{
    return queryValue(QStringLiteral("SELECT 1 FROM kcategory WHERE length(Zid) = ? AND substr(Zid, 1, ?) = ? "
                                     "AND text = ? LIMIT 1"),
                      {codeLength, parentCode.size(), bindableText(parentCode), bindableText(storedName)})
        .isValid();
}

std::vector<GroupRow> findByMnemonicPrefix(const QString& text)
{
    QSqlQuery query =
        runQuery(SelectRow + QStringLiteral(" WHERE ") + SqlDialect::likePrefixCondition(QStringLiteral("Zjm")) +
                     QStringLiteral(" ORDER BY Zid, id"),
                 {likePrefixPattern(text)});
    return readRows(query);
}
} // namespace GroupTable
