#pragma once
#include <QString>

// config.ini [lrjy]: the last contact entry (keys ebm, ezw, Edit3, Edit4,
// Edit5, Edit6), so that a series of similar contacts can be typed quickly.
namespace Settings {
QString lastEntry(const QString& key, const QString& defaultValue);
void setLastEntry(const QString& key, const QString& value);
} // namespace Settings
