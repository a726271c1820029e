#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace AppPaths {
namespace {
QString programOverride;
QString systemOverride;
QString tempOverride;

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

void overrideProgramDir(const QString& dir) { programOverride = dir; }
void overrideSystemDir(const QString& dir) { systemOverride = dir; }
void overrideTempDir(const QString& dir) { tempOverride = dir; }

} // namespace AppPaths
