#include "store/phrase_table.h"

#include "store/database.h"
#include "store/table_columns.h"

#include <QSqlQuery>

namespace PhraseTable {
namespace {
const QString Table = QStringLiteral("ksmsbz");
const QString Key = QStringLiteral("auto");

// clang-format off
constexpr TableColumn<Phrase> Columns[] = {
    column<&Phrase::fl>(u"fl"),
    column<&Phrase::content>(u"content"),
};
// clang-format on

// An empty category is stored as empty text, never NULL, so that it sorts
// and compares like any other.
Phrase bindable(Phrase phrase)
{
    if (phrase.fl.isNull())
        phrase.fl = QStringLiteral("");
    if (phrase.content.isNull())
        phrase.content = QStringLiteral("");
    return phrase;
}
} // namespace

std::vector<Phrase> all()
{
    static const QString sql = QStringLiteral("SELECT ") + selectList<Phrase>(Key, Columns) +
                               QStringLiteral(" FROM ") + Table + QStringLiteral(" ORDER BY fl DESC, ") + Key;
    QSqlQuery query = runQuery(sql);
    std::vector<Phrase> phrases;
    while (query.next())
        phrases.push_back(readRow<Phrase>(query, &Phrase::phraseId, Columns));
    return phrases;
}

qint64 insert(const Phrase& phrase)
{
    static const QString sql = insertStatement<Phrase>(Table, Columns);
    return SqlDialect::insertRow(sql, writtenValues<Phrase>(bindable(phrase), Columns));
}

void update(const Phrase& phrase)
{
    static const QString sql = updateStatement<Phrase>(Table, Key, Columns);
    QVariantList values = writtenValues<Phrase>(bindable(phrase), Columns);
    values << phrase.phraseId;
    runQuery(sql, values);
}

void remove(qint64 phraseId)
{
    runQuery(QStringLiteral("DELETE FROM ") + Table + QStringLiteral(" WHERE ") + Key + QStringLiteral(" = ?"),
             {phraseId});
}
} // namespace PhraseTable
