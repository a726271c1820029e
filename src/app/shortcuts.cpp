#include "app/shortcuts.h"

#include "build_settings.h"
#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString Name = QStringLiteral("青禾短讯通单机版");

// Exec= quoting of desktop entries: the path in double quotes with " ` $ and backslash
// escaped, then backslashes doubled once more for the string itself, and %
// doubled because it introduces field codes.
QString execQuoted(const QString& path)
{
    QString escaped;
    for (QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("%%"));
    return u'"' + escaped + u'"';
}

// Values of other keys may not hold line breaks; a backslash is written \\.
QString plainValue(QString value)
{
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\n', QStringLiteral("\\n"));
    value.replace(u'\r', QStringLiteral("\\r"));
    return value;
}

bool writeNew(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool ok = file.write(content) == content.size();
    file.close();
    if (!ok) {
        file.remove();
        return false;
    }
    // Desktops only start entries that are marked executable.
    file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return true;
}
} // namespace

ShortcutPlaces ShortcutPlaces::standard()
{
    ShortcutPlaces places;
    places.desktopDir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    places.applicationsDir = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    places.program = QCoreApplication::applicationFilePath();
    places.workingDir = QCoreApplication::applicationDirPath();
    const QString prefix = AppPaths::installPrefix();
    if (!prefix.isEmpty())
        places.installedEntry = QDir(prefix).filePath(QStringLiteral("share/applications/") +
                                                      QString::fromUtf8(BuildSettings::AppId) +
                                                      QStringLiteral(".desktop"));
    return places;
}

QByteArray shortcutContent(const ShortcutPlaces& places)
{
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=") +
                         Name + QStringLiteral("\nComment=") + Name + QStringLiteral("\nExec=") +
                         execQuoted(places.program) + QStringLiteral("\nPath=") + plainValue(places.workingDir) +
                         QStringLiteral("\nTerminal=false\n");
    return text.toUtf8();
}

void CreateShortcuts(const ShortcutPlaces& places)
{
    if (places.desktopDir.isEmpty() || places.applicationsDir.isEmpty())
        return;
    if (!places.installedEntry.isEmpty() && QFileInfo::exists(places.installedEntry))
        return;
    const QString fileName = QString::fromUtf8(ShortcutFileName);
    const QString menuDir = QDir(places.applicationsDir).filePath(QString::fromUtf8(MenuFolderName));
    const QString menuFile = QDir(menuDir).filePath(fileName);
    if (QFileInfo::exists(menuFile))
        return;

    // The desktop folder is the user's; we never make one where there is none.
    const QString desktopFile = QDir(places.desktopDir).filePath(fileName);
    if (QFileInfo(places.desktopDir).isDir() && !QFileInfo::exists(desktopFile))
        writeNew(desktopFile, shortcutContent(places));

    if (!QDir().mkpath(menuDir))
        return;
    if (QFileInfo::exists(desktopFile) && !QFileInfo::exists(menuFile))
        QFile::copy(desktopFile, menuFile);
}
