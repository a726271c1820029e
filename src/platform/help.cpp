#include "platform/help.h"

#include "platform/app_error.h"
#include "platform/app_paths.h"
#include "platform/desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
QString folderOverride;
} // namespace

namespace Help {
QString folder()
{
    if (!folderOverride.isEmpty())
        return folderOverride;
    const QString prefix = AppPaths::installPrefix();
    if (!prefix.isEmpty())
        return QDir(prefix).filePath(QStringLiteral("share/doc/qinghe/manual"));
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"));
}

QString pageFile(const QString& page)
{
    return QDir(folder()).filePath(page + QStringLiteral(".html"));
}

QString fileShown(const QString& page)
{
    QString file = pageFile(page);
    if (!QFileInfo::exists(file))
        file = pageFile(IndexPage);
    if (!QFileInfo::exists(file))
        throw AppError(QStringLiteral("找不到帮助文件 ") + QDir::toNativeSeparators(file) +
                       QStringLiteral("\r请重新安装本软件"));
    return file;
}

void overrideFolder(const QString& folder)
{
    folderOverride = folder;
}
} // namespace Help

bool ShowHelp(const QString& page)
{
    const QString file = Help::fileShown(page);
    Desktop& desktop = Desktop::current();
    return desktop.hasOpener() && desktop.hasHandlerFor(file) &&
           desktop.openUrl(QUrl::fromLocalFile(file).toString());
}
