/*
 * Keeps the suite file's path in busi.ini and resolves a relative one against the program folder
 * when reading.
 */
#include "exchange/suite_sync_settings.h"

#include "platform/app_paths.h"
#include "session/settings_files.h"
#include "store/text_utils.h"

#include <QDir>

namespace Settings {
namespace {
const QString Section = QStringLiteral("busidata");
const QString Key = QStringLiteral("path");
} // namespace

QString suiteDataFile()
{
    const QString path = trimBlanks(busiIni().readString(Section, Key));
    // Without this, an empty entry would come out as the program folder.
    if (path.isEmpty())
        return {};
    return QDir(AppPaths::programDir()).absoluteFilePath(path);
}

void setSuiteDataFile(const QString& path)
{
    busiIni().writeString(Section, Key, path);
}
} // namespace Settings
