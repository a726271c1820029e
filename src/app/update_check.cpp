#include "app/update_check.h"

#include "app/settings.h"
#include "build_settings.h"
#include "platform/app_paths.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/end_process.h"
#include "platform/gbk.h"
#include "platform/process_list.h"
#include "platform/prompt.h"
#include "session/session_state.h"
#include "store/text_utils.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {
const QString VersionWaiting = QStringLiteral("正在检查软件新版本,请稍候....");

QString updateServerFile(const QString& name)
{
    return QStringLiteral("http://") + QString::fromUtf8(BuildSettings::UpdateHost) + QStringLiteral(":88/soft/") +
           name;
}
} // namespace

bool isUpdateCheckDue(QDate lastCheck, QDate today)
{
    if (!lastCheck.isValid())
        return true;
    return qAbs(lastCheck.daysTo(today)) > 5;
}

bool isNewerVersionPublished(const QString& versionFilePath, const QString& serverVersion)
{
    QFile file(versionFilePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray content = file.readAll();
    if (content.isEmpty())
        return true;
    QByteArray firstLine = content;
    const qsizetype end = firstLine.indexOf('\n');
    if (end >= 0)
        firstLine.truncate(end);
    const QString line = trimBlanks(lowerAscii(Gbk::decode(firstLine)));
    if (!line.contains(QStringLiteral("version")))
        return false;
    return line.mid(8) != serverVersion;
}

QString updaterPath()
{
    return AppPaths::programFile(updaterExecutableName());
}

QStringList updaterArguments()
{
    return {QStringLiteral("/title:青禾短信通升级"), updateServerFile(QStringLiteral("qinghe.exe")),
            updateServerFile(QStringLiteral("version.txt"))};
}

QString updaterCommandLine()
{
    return updaterPath() + QStringLiteral("  ") + updaterArguments().join(u' ');
}

bool CheckForUpdate(Gateway& gateway, const std::function<void()>& closeWindow)
{
    const QDate today = Clock::current().today();
    if (!isUpdateCheckDue(Settings::lastUpdateCheck(), today))
        return false;
    Settings::setLastUpdateCheck(today);

    GatewayFields inputs;
    inputs.AccountNumber = currentSession().GatewayAccount;
    inputs.AccountPassword = currentSession().GatewayPassword;
    const GatewayFields answer = gateway.run(Gateway::GetProgramVersion, inputs, VersionWaiting);
    gateway.hideStatus();
    const QString serverVersion = lowerAscii(trimBlanks(answer.VersionText));
    if (serverVersion.isEmpty())
        return true;
    if (!isNewerVersionPublished(AppPaths::programFile(QStringLiteral("version.txt")), serverVersion))
        return true;
    if (!QFileInfo::exists(updaterPath()))
        return true;
    if (!Prompt::current().question(
            QStringLiteral("程序检测青禾短信通服务器发布了更新版本\r建议下载升级,升级过程中将"
                           "暂时关闭程序\r升级完成后提示重新运行,要下载升级吗？")))
        return true;
    Desktop::current().startProgram(updaterPath(), updaterArguments());
    QThread::sleep(1);
    if (closeWindow)
        closeWindow();
    EndProcessNow();
}
