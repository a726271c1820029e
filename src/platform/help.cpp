#include "platform/help.h"

#include "platform/app_error.h"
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
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"));
}

QString pageFile(const QString& page)
{
    return QDir(folder()).filePath(page + QStringLiteral(".html"));
}

void overrideFolder(const QString& folder)
{
    folderOverride = folder;
}
} // namespace Help

void ShowHelp(const QString& page)
{
    Desktop& desktop = Desktop::current();
    if (!desktop.hasOpener())
        throw AppError(QStringLiteral("Help system not installed!\r HTMLHELP cannot displayed!"));
    QString file = Help::pageFile(page);
    if (!QFileInfo::exists(file))
        file = Help::pageFile(Help::IndexPage);
    if (!QFileInfo::exists(file))
        throw AppError(QStringLiteral("找不到帮助文件 ") + QDir::toNativeSeparators(file) +
                       QStringLiteral("\r请重新安装本软件"));
    if (!desktop.hasHandlerFor(file) || !desktop.openUrl(QUrl::fromLocalFile(file).toString()))
        throw AppError(QStringLiteral("Function HTMLHELP cannot loaded!"));
}
