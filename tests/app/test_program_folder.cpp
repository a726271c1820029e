#include "app/program_folder.h"
#include "app/shortcuts.h"
#include "platform/app_paths.h"
#include "platform/help.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// An installation's delivered files, as a package puts them below <prefix>/share/qinghe.
struct Installation {
    Installation()
    {
        writeFile(delivered() + QStringLiteral("/zaveve.mdb"), "delivered book");
        writeFile(delivered() + QStringLiteral("/sys/wjztxt.txt"), "delivered words");
        // Read-only, as root's files are to the operator: the copies must not be.
        QFile::setPermissions(delivered() + QStringLiteral("/zaveve.mdb"), QFile::ReadOwner | QFile::ReadOther);
    }
    QString prefix() const { return dir.path(); }
    QString delivered() const { return dir.filePath(QStringLiteral("share/qinghe")); }
    QTemporaryDir dir;
};
} // namespace

class TestProgramFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The first start of an installed program fills a folder that does not exist yet.
    void firstStartCopiesTheDeliveredFiles()
    {
        TestEnvironment env({.copyDataFile = false, .openDatabase = false});
        const QString folder = env.programFile(QStringLiteral("home/.local/share/qinghe"));
        AppPaths::overrideProgramDir(folder);
        Installation installation;
        prepareProgramFolder(installation.delivered());

        QCOMPARE(readFileBytes(folder + QStringLiteral("/zaveve.mdb")), QByteArray("delivered book"));
        QCOMPARE(readFileBytes(folder + QStringLiteral("/sys/wjztxt.txt")), QByteArray("delivered words"));
        // The operator's contacts: theirs to write, nobody else's to read.
        const QFile::Permissions userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
        QCOMPARE(QFile::permissions(folder + QStringLiteral("/zaveve.mdb")) & ~userBits,
                 QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::permissions(folder + QStringLiteral("/sys/wjztxt.txt")) & QFile::WriteOwner);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/zaveve.mdb.part")));
    }

    void keepsWhatIsThere_data()
    {
        QTest::addColumn<QByteArray>("dataFile");  // empty: none there
        QTest::addColumn<QByteArray>("words");     // empty: none there
        QTest::addColumn<bool>("backup");          // a backup in bak/
        QTest::addColumn<QByteArray>("dataAfter"); // empty: still none
        QTest::addColumn<QByteArray>("wordsAfter");
        // clang-format off
        QTest::newRow("both there")                  << QByteArray("own book") << QByteArray("own words") << false
                                                     << QByteArray("own book") << QByteArray("own words");
        QTest::newRow("own book, words missing")     << QByteArray("own book") << QByteArray()            << true
                                                     << QByteArray("own book") << QByteArray("delivered words");
        QTest::newRow("book missing, no backup")     << QByteArray()           << QByteArray("own words") << false
                                                     << QByteArray("delivered book") << QByteArray("own words");
        // The restore road offers the backup; an empty book would hide it.
        QTest::newRow("book missing beside backup")  << QByteArray()           << QByteArray()            << true
                                                     << QByteArray()           << QByteArray("delivered words");
        // clang-format on
    }
    void keepsWhatIsThere()
    {
        QFETCH(QByteArray, dataFile);
        QFETCH(QByteArray, words);
        QFETCH(bool, backup);
        QFETCH(QByteArray, dataAfter);
        QFETCH(QByteArray, wordsAfter);
        TestEnvironment env({.copyDataFile = false, .openDatabase = false});
        Installation installation;
        if (!dataFile.isEmpty())
            writeFile(env.dataFile(), dataFile);
        if (!words.isEmpty())
            writeFile(env.programFile(QStringLiteral("sys/wjztxt.txt")), words);
        if (backup)
            writeFile(env.programFile(QStringLiteral("bak/zaveve2026年12月1日备份.mdb")), "backup");

        prepareProgramFolder(installation.delivered());
        QCOMPARE(QFileInfo::exists(env.dataFile()), !dataAfter.isEmpty());
        QCOMPARE(readFileBytes(env.dataFile()), dataAfter);
        QCOMPARE(readFileBytes(env.programFile(QStringLiteral("sys/wjztxt.txt"))), wordsAfter);
    }

    // Run from its build folder the program delivers nothing: scripts/run and
    // the tests fill its folder.
    void notInstalledLeavesTheFolderAlone()
    {
        TestEnvironment env({.copyDataFile = false, .openDatabase = false});
        QCOMPARE(AppPaths::deliveredDir(), QString());
        prepareProgramFolder(AppPaths::deliveredDir());
        QVERIFY(QDir(env.programDir()).isEmpty());
    }

    // Installed, the operator's files go to their data folder and the manual
    // and menu entry are the installation's.
    void installedFolders()
    {
        Installation installation;
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        AppPaths::overrideInstallPrefix(installation.prefix());
        const QString programDir = AppPaths::programDir();
        const QString manual = Help::folder();
        const ShortcutPlaces places = ShortcutPlaces::standard();
        qputenv("QINGHE_HOME", home.filePath(QStringLiteral("chosen")).toUtf8());
        const QString chosen = AppPaths::programDir();
        qunsetenv("QINGHE_HOME");
        AppPaths::overrideInstallPrefix({});
        qunsetenv("XDG_DATA_HOME");

        QCOMPARE(programDir, home.filePath(QStringLiteral("data/qinghe")));
        QCOMPARE(chosen, home.filePath(QStringLiteral("chosen")));
        QCOMPARE(manual, installation.dir.filePath(QStringLiteral("share/doc/qinghe/manual")));
        QCOMPARE(places.installedEntry, installation.dir.filePath(QStringLiteral(
                                            "share/applications/cn.example.qinghe_sms.Qinghe.desktop")));
        QCOMPARE(AppPaths::programDir(), QCoreApplication::applicationDirPath());
    }

    // The installation's menu entry is the shortcut: none is made beside it.
    void installedEntryStandsForTheShortcuts()
    {
        QTemporaryDir dir;
        ShortcutPlaces places{dir.filePath(QStringLiteral("Desktop")), dir.filePath(QStringLiteral("apps")),
                              QStringLiteral("/usr/bin/qinghe"), QStringLiteral("/usr/bin"),
                              dir.filePath(QStringLiteral("usr/share/applications/qinghe.desktop"))};
        QDir().mkpath(places.desktopDir);
        writeFile(places.installedEntry, "[Desktop Entry]\n");
        CreateShortcuts(places);
        QVERIFY(QDir(places.desktopDir).isEmpty());
        QVERIFY(!QFileInfo::exists(places.applicationsDir));

        // Once the package is removed, a start from elsewhere makes them as before.
        QFile::remove(places.installedEntry);
        CreateShortcuts(places);
        QVERIFY(QFileInfo::exists(places.desktopDir + QStringLiteral("/青禾短讯通单机版.desktop")));
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "test_program_folder.moc"
