#include "app/program_folder.h"

#include "exchange/backup.h"
#include "platform/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// The copy is the operator's own file: writable by them, and the data file's
// contacts readable by nobody else.
void copyMissing(const QString& source, const QString& target, QFile::Permissions permissions)
{
    if (QFileInfo::exists(target) || !QFileInfo::exists(source))
        return;
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return;
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        return;
    QFile::setPermissions(partial, permissions);
    // Renamed into place whole, so a start cut short leaves no half data file.
    if (!QFile::rename(partial, target))
        QFile::remove(partial);
}
} // namespace

void prepareProgramFolder(const QString& deliveredDir)
{
    if (deliveredDir.isEmpty())
        return;
    const QDir delivered(deliveredDir);
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    if (listBackups().isEmpty())
        copyMissing(delivered.filePath(QStringLiteral("zaveve.mdb")), AppPaths::dataFile(), own);
    copyMissing(delivered.filePath(QStringLiteral("sys/wjztxt.txt")),
                AppPaths::programFile(QStringLiteral("sys/wjztxt.txt")),
                own | QFile::ReadGroup | QFile::ReadOther);
}
