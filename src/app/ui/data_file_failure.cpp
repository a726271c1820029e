/*
 * Builds the two messages for a data file that cannot be used, and carries out the ending that
 * follows either of them. A caller passes one of the texts to endAfterRestore, which makes one
 * restore attempt and then ends the process whether or not the attempt threw an AppError.
 */
#include "app/ui/data_file_failure.h"

#include "build_settings.h"
#include "exchange/ui/backup_window.h"
#include "platform/app_error.h"
#include "platform/end_process.h"
#include "platform/prompt.h"

void endAfterRestore(const QString& firstMessage)
{
    Prompt::current().information(firstMessage);
    try {
        Tbackform backup;
        backup.Button2Click();
    } catch (const AppError& e) {
        // Whatever happened in the restore, the program must still end.
        Prompt::current().error(e.text());
    }
    Prompt::current().information(QStringLiteral("程序必须强制退出，若备份恢复请重新登录\r"
                                                 "程序登录密码也恢复成原备份时的密码"));
    // The header promises that this function does not return, and callers rely on it by having no
    // code path after the call.
    EndProcessNow();
}

QString unopenableDataFileMessage()
{
    return QStringLiteral("连接数据库文件失败,zaveve.mdb数据文件必须和运行程序在同一目录，请检查\r"
                          "若数据文件丢失，请重新下载青禾短信通单用户版 ") +
           QString::fromUtf8(BuildSettings::VendorUrl) + QStringLiteral("\r系统将引导你尝试从备份恢复数据文件");
}

QString damagedDataFileMessage()
{
    return QStringLiteral("程序检测你的数据文件发生损坏，你只能从备份中恢复数据\r"
                          "系统将引导你进入备份数据恢复模块\r"
                          "请选择备份文件，恢复数据，若你没有备份过，只能删除本软件,重新下载本软件\r"
                          "下载地址") +
           QString::fromUtf8(BuildSettings::DownloadUrl) + QStringLiteral("在从原来导出excel文件中导入通讯录");
}
