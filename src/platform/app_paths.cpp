#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppPaths {
namespace {
QString programOverride;
QString systemOverride;
QString tempOverride;
QString prefixOverride;

QString fromEnv(const char* name)
{
    return QDir::cleanPath(qEnvironmentVariable(name));
}

QString joined(const QString& dir, const QString& name)
{
    return dir.endsWith(u'/') ? QString(dir + name) : QString(dir + u'/' + name);
}
} // namespace

QString programDir()
{
    if (!programOverride.isEmpty())
        return programOverride;
    if (qEnvironmentVariableIsSet("QINGHE_HOME") && !qEnvironmentVariableIsEmpty("QINGHE_HOME"))
        return QDir(fromEnv("QINGHE_HOME")).absolutePath();
    if (!installPrefix().isEmpty())
        return joined(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                      QStringLiteral("qinghe"));
    return QCoreApplication::applicationDirPath();
}

QString systemDir()
{
    if (!systemOverride.isEmpty())
        return systemOverride;
    if (!qEnvironmentVariableIsEmpty("QINGHE_SYSTEM_DIR"))
        return QDir(fromEnv("QINGHE_SYSTEM_DIR")).absolutePath();
    return joined(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                  QStringLiteral("qinghe-system"));
}

QString tempDir()
{
    if (!tempOverride.isEmpty())
        return tempOverride;
    if (!qEnvironmentVariableIsEmpty("QINGHE_TEMP"))
        return QDir(fromEnv("QINGHE_TEMP")).absolutePath();
    return QDir::tempPath();
}

QString programFile(const QString& name) { return joined(programDir(), name); }
QString systemFile(const QString& name) { return joined(systemDir(), name); }
QString tempFile(const QString& name) { return joined(tempDir(), name); }
QString dataFile() { return programFile(QStringLiteral("zaveve.mdb")); }

QString installPrefix()
{
    if (!prefixOverride.isEmpty())
        return prefixOverride;
    // Relative to the executable, so an installation unpacked anywhere (a test's
    // temporary root, /usr/local) finds its own files.
    const QDir bin(QCoreApplication::applicationDirPath());
    if (bin.dirName() != QStringLiteral("bin"))
        return {};
    const QString prefix = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("..")));
    return QFileInfo::exists(prefix + QStringLiteral("/share/qinghe/zaveve.mdb")) ? prefix : QString();
}

QString deliveredDir()
{
    const QString prefix = installPrefix();
    return prefix.isEmpty() ? QString() : joined(prefix, QStringLiteral("share/qinghe"));
}

void overrideProgramDir(const QString& dir) { programOverride = dir; }
void overrideSystemDir(const QString& dir) { systemOverride = dir; }
void overrideTempDir(const QString& dir) { tempOverride = dir; }
void overrideInstallPrefix(const QString& prefix) { prefixOverride = prefix; }

} // namespace AppPaths
