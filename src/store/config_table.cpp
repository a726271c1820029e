#include "store/config_table.h"

#include "store/content_cipher.h"
#include "store/database.h"

namespace ConfigTable {

std::optional<QString> value(const QString& name)
{
    QSqlQuery q = runQuery(QStringLiteral("SELECT value FROM Ksmsconfig WHERE name = ? ORDER BY auto LIMIT 1"),
                           {name});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

void setValue(const QString& name, const QString& value)
{
    SqlDialect::updateElseInsert(QStringLiteral("Ksmsconfig"), QStringLiteral("auto"), QStringLiteral("name"),
                                 QStringLiteral("value"), name, value);
}

std::optional<QString> decipheredValue(const QString& name)
{
    const std::optional<QString> stored = value(name);
    if (!stored)
        return std::nullopt;
    return DecryptContent(*stored);
}

void setEncipheredValue(const QString& name, const QString& plain)
{
    setValue(name, EncryptContent(plain));
}

void ensureRow(const QString& name)
{
    if (!value(name))
        setValue(name, QString());
}

} // namespace ConfigTable
