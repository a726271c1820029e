#include "contacts/group_codes.h"

#include "store/column_widths.h"
#include "store/database.h"
#include "store/group_table.h"
#include "store/text_utils.h"

namespace {
bool isGroupCodeLength(qsizetype length)
{
    return length >= 3 && length <= 15 && length % 3 == 0;
}
} // namespace

int longestGroupName(int level)
{
    return columnWidth("kcategory", "text") - (level - 1);
}

int groupLevel(const QString& code)
{
    switch (code.size()) {
    case 3:
        return 1;
    case 6:
        return 2;
    case 9:
        return 3;
    case 12:
        return 4;
    default:
        return 5;
    }
}

QString storedGroupName(const QString& typedName, int level)
{
    return QString(std::max(0, level - 1), u' ') + upperAscii(trimBlanks(typedName));
}

QString NextGroupCode(const QString& code, bool sameLevel)
{
    const qsizetype length = code.size();
    if (!isGroupCodeLength(length) || (!sameLevel && length == 15))
        return {};
    const QString prefix = sameLevel ? code.left(length - 3) : code;
    const QSet<QString> taken = GroupTable::takenCodes(int(prefix.size()) + 3, prefix);

    for (int n = 1; n < 999; ++n) {
        const QString candidate = prefix + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        if (!taken.contains(candidate))
            return candidate;
    }
    return prefix + QStringLiteral("999");
}

bool IsGroupNameFree(int newCodeLength, const QString& storedName, const QString& parentCode)
{
    const int parentLength = std::max(0, newCodeLength - 3);
    if (parentCode.size() != parentLength)
        return true;
    return !GroupTable::hasNameUnder(newCodeLength, parentCode, storedName);
}
