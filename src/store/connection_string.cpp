#include "store/connection_string.h"

#include "build_settings.h"

#include <QStringList>

namespace ConnectionString {

QString build(const QString& dataFilePath)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Password=\"\";Data Source=") + dataFilePath +
           QStringLiteral(";Persist Security Info=True;Jet OLEDB:Database Password=") +
           QString::fromUtf8(BuildSettings::DatabasePassword);
}

QString dataSource(const QString& connectionString)
{
    const QString key = QStringLiteral("Data Source=");
    const qsizetype start = connectionString.indexOf(key);
    if (start < 0)
        return {};
    const qsizetype from = start + key.size();
    const qsizetype end = connectionString.indexOf(QStringLiteral(";Persist Security Info="), from);
    return connectionString.mid(from, end < 0 ? -1 : end - from);
}

} // namespace ConnectionString
