#include "support/test_files.h"
#include "exchange/backup.h"
#include "exchange/ui/backup_manager_window.h"
#include "exchange/ui/backup_window.h"
#include "store/database.h"
#include "support/test_environment.h"
#include "support/ui/test_modal_runner.h"
#include "support/ui/widget_lookup.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {
const QString RestoreQuestion =
    QStringLiteral("你确信要恢复青禾短信数据文件吗?\r"
                   "数据文件恢复后将导致你当前使用的所有数据恢复到该备份状态，包含密码\r"
                   "一般程序无问题请尽量不使用数据恢复");

QString makeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}
} // namespace

class TestBackupWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void controls()
    {
        TestEnvironment env;
        Tbackform w;
        QCOMPARE(w.windowTitle(), QStringLiteral("通讯录备份与恢复"));
        const std::pair<const char*, std::pair<QString, QString>> buttons[] = {
            {"Button1", {QStringLiteral("备份当前数据"), QStringLiteral("备份当前使用的数据文件")}},
            {"Button2", {QStringLiteral("恢复数据"), QStringLiteral("从备份数据文件恢复数据")}},
            {"Button4", {QStringLiteral("备份文件管理"), QStringLiteral("备份文件管理")}},
            {"Button3", {QStringLiteral("取消退出"), QString()}},
        };
        for (const auto& [name, texts] : buttons) {
            QCOMPARE(childNamed<QPushButton>(w, name)->text(), texts.first);
            QCOMPARE(childNamed<QPushButton>(w, name)->toolTip(), texts.second);
        }
        QVERIFY(!w.Restored);
    }

    void backupShowsWhereItWentAndCloses()
    {
        TestEnvironment env;
        Tbackform w;
        w.show();
        childNamed<QPushButton>(w, "Button1")->click();
        const QString path =
            QDir::toNativeSeparators(env.programFile(QStringLiteral("bak/zaveve2026年12月14日备份.mdb")));
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("数据文件成功备份到:") + path});
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(!w.isVisible());
    }

    void failedBackupShowsNoSuccess()
    {
        TestEnvironment env;
        makeFile(env.programFile(QStringLiteral("bak")), "a file where the folder belongs");
        Tbackform w;
        w.Button1Click();
        QCOMPARE(env.prompt.shown.size(), 1);
        QCOMPARE(env.prompt.shown[0].kind, ScriptedPrompt::Kind::Error);
        QVERIFY(!env.prompt.shown[0].text.contains(QStringLiteral("成功")));
    }

    void restoreAnsweredNoKeepsTheWindowOpen()
    {
        TestEnvironment env;
        Tbackform w;
        w.show();
        w.Button2Click();
        QCOMPARE(env.prompt.texts(), QStringList{RestoreQuestion});
        QVERIFY(env.prompt.fileRequests.isEmpty());
        QVERIFY(w.isVisible());
    }

    void cancelledFileDialogClosesSilently()
    {
        TestEnvironment env;
        Tbackform w;
        w.show();
        env.prompt.answerQuestion(true);
        w.Button2Click();
        QCOMPARE(env.prompt.texts(), QStringList{RestoreQuestion});
        QCOMPARE(env.prompt.fileRequests.size(), 1);
        QCOMPARE(env.prompt.fileRequests[0].directory, backupFolder());
        QCOMPARE(env.prompt.fileRequests[0].filter, QStringLiteral("mdb|*.mdb"));
        QCOMPARE(env.prompt.fileRequests[0].defaultSuffix, QStringLiteral("*.mdb"));
        QVERIFY(!w.isVisible());
        QVERIFY(!w.Restored);
    }

    void refusedFileLeavesTheDataFileByteForByte()
    {
        TestEnvironment env;
        Database::close();
        const QByteArray before = readFileBytes(env.dataFile());
        QVERIFY(Database::open(env.dataFile()));
        const QString refused = makeFile(env.programFile(QStringLiteral("bak/zaveve.bak")), "not a data file");
        Tbackform w;
        w.show();
        env.prompt.answerQuestion(true);
        env.prompt.answerOpenFile(refused);
        w.Button2Click();
        QCOMPARE(env.prompt.lastText(), QStringLiteral("你选择恢复文件是无效备份文件"));
        QVERIFY(!w.Restored);
        QVERIFY(!w.isVisible());
        QVERIFY(Database::isOpen());
        Database::close();
        QCOMPARE(readFileBytes(env.dataFile()), before);
        QCOMPARE(listBackups(), QStringList());
    }

    void restoreSetsRestoredAndKeepsTheOldFile()
    {
        TestEnvironment env;
        const QString backup = backUpDataFile();
        runQuery(QStringLiteral("INSERT INTO KSMS_lxr (name) VALUES ('甲')"));
        Database::close();
        const QByteArray before = readFileBytes(env.dataFile());
        QVERIFY(Database::open(env.dataFile()));

        Tbackform w;
        env.prompt.answerQuestion(true);
        env.prompt.answerOpenFile(backup);
        w.Button2Click();
        QVERIFY(w.Restored);
        QCOMPARE(env.prompt.lastText(), QStringLiteral("数据成功从备份文件恢复"));
        QCOMPARE(readFileBytes(env.dataFile()), readFileBytes(backup));
        const QStringList kept = listBackups().filter(QStringLiteral("恢复前备份"));
        QCOMPARE(kept.size(), 1);
        QCOMPARE(readFileBytes(backupFolder() + u'/' + kept[0]), before);
    }

    void managerListsAndDeletes()
    {
        TestEnvironment env;
        for (const char* name :
             {"zaveve2026年12月1日备份.mdb", "zaveve2026年12月2日备份.mdb", "zaveve2026年12月3日备份.mdb"})
            makeFile(backupFolder() + u'/' + QString::fromUtf8(name), "x");
        makeFile(backupFolder() + QStringLiteral("/readme.txt"), "x");

        TestModalRunner runner;
        runner.once<TbackglForm>([&](TbackglForm& m) {
            QCOMPARE(m.windowTitle(), QStringLiteral("备份文件管理"));
            auto* list = childNamed<QListWidget>(m, "ListBox1");
            QCOMPARE(list->count(), 3);

            childNamed<QPushButton>(m, "Button1")->click(); // nothing selected
            QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("没有要删除的备份文件")});

            list->setCurrentRow(1);
            const QString chosen = list->item(1)->text();
            childNamed<QPushButton>(m, "Button1")->click(); // answered No
            QCOMPARE(list->count(), 3);
            env.prompt.answerQuestion(true);
            childNamed<QPushButton>(m, "Button1")->click();
            QCOMPARE(env.prompt.lastText(), QStringLiteral("你确信要删除该备份数据吗?"));
            QCOMPARE(list->count(), 2);
            QVERIFY(!QFileInfo::exists(backupFolder() + u'/' + chosen));

            env.prompt.answerQuestion(true);
            childNamed<QPushButton>(m, "Button2")->click();
            QCOMPARE(env.prompt.lastText(), QStringLiteral("你确信要删除所有备份数据吗?"));
            QCOMPARE(list->count(), 0);
            childNamed<QPushButton>(m, "Button3")->click();
        });
        Tbackform w;
        childNamed<QPushButton>(w, "Button4")->click();
        QCOMPARE(runner.ran, QStringList{QStringLiteral("TbackglForm")});
        QCOMPARE(QDir(backupFolder()).entryList(QDir::Files), QStringList{QStringLiteral("readme.txt")});
    }
};

QTEST_MAIN(TestBackupWindow)
#include "test_backup_window.moc"
