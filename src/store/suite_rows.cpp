#include "store/suite_rows.h"

#include "store/data_error.h"

#include <cmath>

std::optional<double> suiteDateOf(const QVariant& value, const QString& table, const QString& column,
                                  const QVariant& key)
{
    if (value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double day = value.toDouble(&ok);
    // The date scale runs from the year 100 to 9999.
    if (!ok || !std::isfinite(day) || day < -657434.0 || day >= 2958466.0)
        throw DataError(QStringLiteral("%1: the %2 of row %3 is no date: %4")
                            .arg(table, column, key.toString(), value.toString()),
                        QStringLiteral("鹿鸣居软件的数据中有损坏的日期"));
    return day;
}
