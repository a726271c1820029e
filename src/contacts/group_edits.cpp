#include "contacts/group_edits.h"

#include "contacts/group_codes.h"
#include "store/database.h"
#include "store/text_utils.h"

namespace {
// Blank names and mnemonics are stored as empty text, never NULL (a null QString binds as NULL).
QString BindableText(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

GroupRow InsertGroupRow(const QString& storedName, const QString& code, const QString& mnemonic)
{
    QSqlQuery query = RunQuery(QStringLiteral("INSERT INTO kcategory (text, Mainid, Subid, Subsubid, Zid, Zjm) "
                                              "VALUES (?, ?, ?, ?, ?, ?)"),
                               {BindableText(storedName), code.left(3), code.left(6), code.left(9), code, BindableText(mnemonic)});
    return {query.lastInsertId().toLongLong(), storedName, code, mnemonic};
}

qsizetype LeadingSpaces(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(n) == u' ')
        ++n;
    return n;
}
} // namespace

std::optional<GroupRow> FindGroup(qint64 id)
{
    QSqlQuery query = RunQuery(QStringLiteral("SELECT id, text, Zid, Zjm FROM kcategory WHERE id = ?"), {id});
    if (!query.next())
        return std::nullopt;
    return GroupRow{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                    query.value(3).toString()};
}

bool HasAnyGroup()
{
    return QueryValue(QStringLiteral("SELECT 1 FROM kcategory LIMIT 1")).isValid();
}

GroupRow AddFirstGroup(const QString& typedName, const QString& mnemonic)
{
    Transaction transaction;
    GroupRow row = InsertGroupRow(StoredGroupName(typedName, 1), QStringLiteral("001"), mnemonic);
    transaction.commit();
    return row;
}

GroupAddResult AddGroupBeside(const QString& siblingCode, const QString& typedName, const QString& mnemonic)
{
    Transaction transaction;
    const QString storedName = StoredGroupName(typedName, GroupLevel(siblingCode));
    if (!IsGroupNameFree(int(siblingCode.size()), storedName, siblingCode.left(siblingCode.size() - 3)))
        return {GroupAddResult::NameTaken, {}};
    const GroupRow row = InsertGroupRow(storedName, NextGroupCode(siblingCode, true), mnemonic);
    transaction.commit();
    return {GroupAddResult::Added, row};
}

GroupAddResult AddGroupUnder(const QString& parentCode, const QString& typedName, const QString& mnemonic)
{
    Transaction transaction;
    const QString storedName = StoredGroupName(typedName, GroupLevel(parentCode) + 1);
    if (!IsGroupNameFree(int(parentCode.size()) + 3, storedName, parentCode))
        return {GroupAddResult::NameTaken, {}};
    const QString code = NextGroupCode(parentCode, false);
    if (code.isEmpty())
        return {GroupAddResult::TooDeep, {}};
    const GroupRow row = InsertGroupRow(storedName, code, mnemonic);
    transaction.commit();
    return {GroupAddResult::Added, row};
}

QString RenameGroup(qint64 id, const QString& typedName, const QString& mnemonic, const QString& oldPath,
                    const QString& newPath)
{
    Transaction transaction;
    const std::optional<GroupRow> row = FindGroup(id);
    if (!row)
        throw DataError(QStringLiteral("The group %1 no longer exists").arg(id));
    const QString storedName = QString(LeadingSpaces(row->text), u' ') + UpperAscii(TrimBlanks(typedName));
    RunQuery(QStringLiteral("UPDATE kcategory SET text = ?, Zjm = ? WHERE id = ?"), {BindableText(storedName), BindableText(mnemonic), id});
    // A blank old path would match every grouped contact; a blank name gives no
    // path worth moving them to.
    if (!IsBlank(typedName) && !IsBlank(oldPath) && !IsBlank(newPath))
        ReplaceContactPathPrefix(oldPath, newPath);
    transaction.commit();
    return storedName;
}

void DeleteGroup(qint64 id, const QString& path)
{
    Transaction transaction;
    if (!IsBlank(path))
        RunQuery(QStringLiteral("UPDATE KSMS_lxr SET fltext = '' WHERE fltext = ?"), {path});
    RunQuery(QStringLiteral("DELETE FROM kcategory WHERE id = ?"), {id});
    transaction.commit();
}

int ReplaceContactPathPrefix(const QString& oldPrefix, const QString& newPrefix)
{
    // substr/length count characters on both sides, so no pattern and no escaping.
    QSqlQuery query = RunQuery(QStringLiteral("UPDATE KSMS_lxr SET fltext = ? || substr(fltext, length(?) + 1) "
                                              "WHERE fltext <> '' AND substr(fltext, 1, length(?)) = ?"),
                               {newPrefix, oldPrefix, oldPrefix, oldPrefix});
    return query.numRowsAffected();
}

int MoveGroupContacts(const QString& sourcePath, const QString& targetPath)
{
    if (IsBlank(sourcePath))
        return 0;
    Transaction transaction;
    QSqlQuery query = RunQuery(QStringLiteral("UPDATE KSMS_lxr SET fltext = ? "
                                              "WHERE fltext <> '' AND substr(fltext, 1, length(?)) = ?"),
                               {targetPath, sourcePath, sourcePath});
    const int moved = query.numRowsAffected();
    transaction.commit();
    return moved;
}

std::vector<GroupSearchHit> FindGroupsByMnemonic(const QString& text)
{
    // SQLite's LIKE ignores the case of ASCII letters, as the search should.
    QSqlQuery query = RunQuery(QStringLiteral("SELECT id, Zjm FROM kcategory WHERE Zjm LIKE ? ESCAPE '\\' "
                                              "ORDER BY Zid, id"),
                               {LikePrefixPattern(TrimBlanks(text))});
    std::vector<GroupSearchHit> hits;
    while (query.next())
        hits.push_back({query.value(0).toLongLong(), {}, query.value(1).toString()});
    for (GroupSearchHit& hit : hits)
        hit.fullName = GroupFullName(hit.id);
    return hits;
}
