#include "contacts/group_tree.h"

#include "store/text_utils.h"

#include <array>

std::vector<GroupRow> readGroupRows()
{
    return GroupTable::all();
}

std::vector<GroupNode> buildGroupTree(const std::vector<GroupRow>& rows)
{
    std::vector<GroupNode> top;
    // The group last added at each level. Adding at one level forgets the deeper
    // ones, so a row whose own parent is missing cannot land under a cousin.
    std::array<GroupNode*, 5> last{};
    for (const GroupRow& row : rows) {
        const qsizetype length = row.code.size();
        if (length < 3 || length > 15 || length % 3 != 0)
            continue;
        const int level = int(length / 3);
        GroupNode node{row.id, trimBlanks(row.text), row.code, row.mnemonic, {}};
        std::vector<GroupNode>* siblings = nullptr;
        if (level == 1) {
            siblings = &top;
        } else if (last[level - 2]) {
            siblings = &last[level - 2]->children;
        } else {
            continue;
        }
        siblings->push_back(std::move(node));
        last[level - 1] = &siblings->back();
        for (int deeper = level; deeper < 5; ++deeper)
            last[deeper] = nullptr;
    }
    return top;
}

std::vector<GroupNode> LoadGroupTree()
{
    return buildGroupTree(readGroupRows());
}

QString SelectedGroupPath(const QStringList& labelsTopDown)
{
    if (labelsTopDown.isEmpty())
        return {};
    QString path = trimBlanks(labelsTopDown.last());
    const qsizetype first = std::max<qsizetype>(0, labelsTopDown.size() - 5);
    for (qsizetype i = labelsTopDown.size() - 2; i >= first; --i)
        path = trimBlanks(labelsTopDown.at(i)) + u'\\' + path;
    if (!isBlank(path))
        path += u'\\';
    return upperAscii(path);
}

QString GroupFullName(qint64 id)
{
    const std::optional<GroupRow> group = GroupTable::find(id);
    if (!group)
        return {};
    const QString& zid = group->code;
    QString name = trimBlanks(group->text);
    for (int length = 12; length >= 3; length -= 3) {
        if (length >= zid.size())
            continue;
        const std::optional<QString> text = GroupTable::textOfCode(zid.left(length));
        name = (text ? trimBlanks(*text) : QString()) + u'\\' + name;
    }
    return name;
}
