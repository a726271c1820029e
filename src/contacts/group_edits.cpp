#include "contacts/group_edits.h"

#include "contacts/contact_filter.h"
#include "contacts/group_codes.h"
#include "contacts/pinyin_match.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/group_table.h"
#include "store/text_utils.h"

namespace {
qsizetype leadingSpaces(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(n) == u' ')
        ++n;
    return n;
}
} // namespace

std::optional<GroupRow> findGroup(qint64 id)
{
    return GroupTable::find(id);
}

bool hasAnyGroup()
{
    return !GroupTable::isEmpty();
}

GroupRow addFirstGroup(const QString& typedName, const QString& mnemonic)
{
    Transaction transaction;
    GroupRow row = GroupTable::insert(storedGroupName(typedName, 1), QStringLiteral("001"), mnemonic);
    transaction.commit();
    return row;
}

GroupAddResult addGroupBeside(const QString& siblingCode, const QString& typedName, const QString& mnemonic)
{
    Transaction transaction;
    const QString storedName = storedGroupName(typedName, groupLevel(siblingCode));
    if (!IsGroupNameFree(int(siblingCode.size()), storedName, siblingCode.left(siblingCode.size() - 3)))
        return {GroupAddResult::NameTaken, {}};
    const GroupRow row = GroupTable::insert(storedName, NextGroupCode(siblingCode, true), mnemonic);
    transaction.commit();
    return {GroupAddResult::Added, row};
}

GroupAddResult addGroupUnder(const QString& parentCode, const QString& typedName, const QString& mnemonic)
{
    Transaction transaction;
    const QString storedName = storedGroupName(typedName, groupLevel(parentCode) + 1);
    if (!IsGroupNameFree(int(parentCode.size()) + 3, storedName, parentCode))
        return {GroupAddResult::NameTaken, {}};
    const QString code = NextGroupCode(parentCode, false);
    if (code.isEmpty())
        return {GroupAddResult::TooDeep, {}};
    const GroupRow row = GroupTable::insert(storedName, code, mnemonic);
    transaction.commit();
    return {GroupAddResult::Added, row};
}

QString renameGroup(qint64 id, const QString& typedName, const QString& mnemonic, const QString& oldPath,
                    const QString& newPath)
{
    Transaction transaction;
    const std::optional<GroupRow> row = GroupTable::find(id);
    if (!row)
        throw DataError(QStringLiteral("The group %1 no longer exists").arg(id));
    const QString storedName = QString(leadingSpaces(row->text), u' ') + upperAscii(trimBlanks(typedName));
    GroupTable::rename(id, storedName, mnemonic);
    // A blank old path would match every grouped contact; a blank name gives no
    // path worth moving them to.
    if (!isBlank(typedName) && !isBlank(oldPath) && !isBlank(newPath))
        replaceContactPathPrefix(oldPath, newPath);
    transaction.commit();
    return storedName;
}

void deleteGroup(qint64 id, const QString& path)
{
    Transaction transaction;
    if (!isBlank(path))
        ContactTable::clearGroupPath(path);
    GroupTable::remove(id);
    transaction.commit();
}

int replaceContactPathPrefix(const QString& oldPrefix, const QString& newPrefix)
{
    return ContactTable::replaceGroupPathPrefix(oldPrefix, newPrefix);
}

int moveGroupContacts(const QString& sourcePath, const QString& targetPath)
{
    if (isBlank(sourcePath))
        return 0;
    Transaction transaction;
    const int moved = ContactTable::setGroupPathUnder(sourcePath, targetPath);
    transaction.commit();
    return moved;
}

std::vector<GroupSearchHit> findGroupsByMnemonic(const QString& text)
{
    const QString typed = trimBlanks(text);
    std::vector<GroupSearchHit> hits;
    if (!IsAllLetters(typed)) {
        for (const GroupRow& row : GroupTable::findByMnemonicPrefix(typed))
            hits.push_back({row.id, GroupFullName(row.id), row.mnemonic});
        return hits;
    }
    // Letters also find a group whose name they type as pinyin, by any reading
    // of its characters (重庆 by CQ), as the contact lists' name box does; a
    // tree holds a few hundred groups, so they are read all at once.
    const QString folded = upperAscii(typed);
    const PinyinMatch pinyin(folded);
    for (const GroupRow& row : GroupTable::all())
        if (upperAscii(row.mnemonic).startsWith(folded) || pinyin.matchesStart(trimBlanks(row.text)))
            hits.push_back({row.id, GroupFullName(row.id), row.mnemonic});
    return hits;
}
