#include "contacts/last_entry_settings.h"

#include "session/settings_files.h"

namespace Settings {
namespace {
const QString Lrjy = QStringLiteral("lrjy");
} // namespace

QString lastEntry(const QString& key, const QString& defaultValue)
{
    return configIni().readString(Lrjy, key, defaultValue);
}

void setLastEntry(const QString& key, const QString& value)
{
    configIni().writeString(Lrjy, key, value);
}
} // namespace Settings
