#include "platform/process_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// The executable file name of one process: the target of /proc/PID/exe, or,
// for processes we may not inspect, the first word of its command line.
QString executableName(const QString& pidDir)
{
    QString target = QFile::symLinkTarget(pidDir + QStringLiteral("/exe"));
    if (!target.isEmpty()) {
        if (target.endsWith(QStringLiteral(" (deleted)")))
            target.chop(10);
        return QFileInfo(target).fileName();
    }
    QFile cmdline(pidDir + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    const QByteArray argv0 = cmdline.readAll().split('\0').value(0);
    return QFileInfo(QString::fromLocal8Bit(argv0)).fileName();
}
} // namespace

int CountProcesses(const QString& fileName)
{
    const QString wanted = fileName.toLower();
    int count = 0;
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        entry.toInt(&isPid);
        if (!isPid)
            continue;
        if (executableName(proc.filePath(entry)).toLower() == wanted)
            ++count;
    }
    return count;
}

bool IsProcessRunning(const QString& fileName)
{
    return CountProcesses(fileName) > 0;
}

QString programExecutableName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Qinghe.exe");
#else
    return QStringLiteral("Qinghe");
#endif
}

QString updaterExecutableName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("QingheUpdate.exe");
#else
    return QStringLiteral("QingheUpdate");
#endif
}
