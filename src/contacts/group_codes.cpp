#include "contacts/group_codes.h"

#include "store/column_widths.h"
#include "store/database.h"
#include "store/text_utils.h"

#include <QSet>

namespace {
bool IsGroupCodeLength(qsizetype length)
{
    return length >= 3 && length <= 15 && length % 3 == 0;
}

// The column that tells whether a code of this length is taken. The shorter
// columns repeat an ancestor's code in every descendant, so there a place is
// taken as soon as any group at or below it exists.
QString TakenColumn(qsizetype codeLength)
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

// A null QString binds as NULL, which no text equals; top groups have an empty prefix.
QString BindableText(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}
} // namespace

int LongestGroupName(int level)
{
    return ColumnWidth("kcategory", "text") - (level - 1);
}

int GroupLevel(const QString& code)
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

QString StoredGroupName(const QString& typedName, int level)
{
    return QString(std::max(0, level - 1), u' ') + UpperAscii(TrimBlanks(typedName));
}

QString NextGroupCode(const QString& code, bool sameLevel)
{
    const qsizetype length = code.size();
    if (!IsGroupCodeLength(length) || (!sameLevel && length == 15))
        return {};
    const QString prefix = sameLevel ? code.left(length - 3) : code;
    const qsizetype newLength = prefix.size() + 3;
    const QString column = TakenColumn(newLength);

    QSet<QString> taken;
    QSqlQuery query = RunQuery(QStringLiteral("SELECT DISTINCT %1 FROM kcategory WHERE length(%1) = ? AND "
                                              "substr(%1, 1, ?) = ?")
                                   .arg(column),
                               {newLength, prefix.size(), BindableText(prefix)});
    while (query.next())
        taken.insert(query.value(0).toString());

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
    return !QueryValue(QStringLiteral("SELECT 1 FROM kcategory WHERE length(Zid) = ? AND substr(Zid, 1, ?) = ? "
                                      "AND text = ? LIMIT 1"),
                       {newCodeLength, parentLength, BindableText(parentCode), BindableText(storedName)})
                .isValid();
}
