/*
 * Runs single steps of the program's start: turning the start argument into an edition, creating
 * the shortcuts and checking that GBK text can be converted. The argument travels through SMS.ini:
 * recordStartArgument() writes it there, and the edition in currentSession() follows what is read
 * back. The shortcut tests hand CreateShortcuts() folders inside a temporary directory and need no
 * TestEnvironment. The converter chosen through Gbk outlives a call, so the test that breaks it
 * has to put it back.
 */
#include "app/shortcuts.h"
#include "app/startup.h"
#include "platform/gbk.h"
#include "platform/profile_file.h"
#include "session/session_state.h"
#include "session/settings_files.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// QVERIFY returns from this helper alone: when the file cannot be opened the test is marked as
// failed, but the caller runs on. Existing content is replaced.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test fills the table here and then runs the slot of the same name without _data once for
    // each row.
    void editionComesFromTheExactArgument_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("edition");
        // clang-format off
        QTest::newRow("ss")         << QStringLiteral("ss")   << QStringLiteral("连主");
        QTest::newRow("lsfd")       << QStringLiteral("lsfd") << QStringLiteral("连分");
        QTest::newRow("cwzd")       << QStringLiteral("cwzd") << QStringLiteral("财务");
        QTest::newRow("pos")        << QStringLiteral("pos")  << QStringLiteral("POS");
        QTest::newRow("upper case") << QStringLiteral("SS")   << QStringLiteral("未定义");
        // The edition is spelt POS but its argument is pos, so passing the edition's own name does
        // not select it.
        QTest::newRow("POS upper")  << QStringLiteral("POS")  << QStringLiteral("未定义");
        QTest::newRow("longer")     << QStringLiteral("sss")  << QStringLiteral("未定义");
        QTest::newRow("empty")      << QString()              << QStringLiteral("未定义");
        // clang-format on
    }
    void editionComesFromTheExactArgument()
    {
        QFETCH(QString, argument);
        QFETCH(QString, edition);
        QCOMPARE(editionFor(argument), edition);
    }

    void editionIsReadBackFromSmsIni()
    {
        TestEnvironment env({.copyDataFile = false, .openDatabase = false});
        const auto dxbb = [] {
            // Reads the file anew at each call. The fallback text keeps a missing key apart from a
            // key with an empty value.
            return ProfileFile(Settings::smsIniPath())
                .readString(QStringLiteral("sms"), QStringLiteral("dxbb"), QStringLiteral("<missing>"));
        };
        // The first entry is the program path, the second the argument; what follows has no
        // effect.
        recordStartArgument({QStringLiteral("/opt/Qinghe"), QStringLiteral("cwzd"), QStringLiteral("ignored")});
        QCOMPARE(dxbb(), QStringLiteral("cwzd"));
        QCOMPARE(currentSession().Edition, QStringLiteral("财务"));
        // The settings file trims what it reads back, and the edition follows the file.
        recordStartArgument({QStringLiteral("/opt/Qinghe"), QStringLiteral(" ss ")});
        // Matched as typed, " ss " would be 未定义; 连主 shows that the trimmed text from the file is
        // what gets matched.
        QCOMPARE(currentSession().Edition, QStringLiteral("连主"));
        // A start without an argument clears the last one.
        recordStartArgument({QStringLiteral("/opt/Qinghe")});
        // An empty value, not <missing>: the key stays in the file and is overwritten with
        // nothing.
        QCOMPARE(dxbb(), QString());
        QCOMPARE(currentSession().Edition, QStringLiteral("未定义"));
    }

    // The program path holds a blank and a $ to show both levels of escaping in Exec. The quoted
    // argument needs \$ for a literal $, and the desktop file's string rules double that
    // backslash, so the file holds two backslashes before $HOME.
    void shortcutsOnFirstRun()
    {
        QTemporaryDir dir;
        const ShortcutPlaces places{dir.filePath(QStringLiteral("Desktop")), dir.filePath(QStringLiteral("apps")),
                                    QStringLiteral("/opt/qing he/$HOME/Qinghe"), QStringLiteral("/opt/qing he")};
        // CreateShortcuts() does not make the desktop folder, but it does make the menu folder
        // below apps, which is left out here.
        QDir().mkpath(places.desktopDir);
        CreateShortcuts(places);

        const QString desktopFile = places.desktopDir + QStringLiteral("/青禾短讯通单机版.desktop");
        const QString menuFile = places.applicationsDir + QStringLiteral("/青禾短讯通/青禾短讯通单机版.desktop");
        const QByteArray content = readFileBytes(desktopFile);
        QVERIFY(content.startsWith("[Desktop Entry]\n"));
        QVERIFY(content.contains("\nName=青禾短讯通单机版\n"));
        // Blanks and $ in the path must not split or expand the command.
        QVERIFY2(content.contains("\nExec=\"/opt/qing he/\\\\$HOME/Qinghe\"\n"), content.constData());
        // Path is a plain string and no command line, so its blank needs no quotes.
        QVERIFY(content.contains("\nPath=/opt/qing he\n"));
        QCOMPARE(readFileBytes(menuFile), content);
        // Many desktops refuse to launch a desktop file that lacks the execute permission.
        QVERIFY(QFileInfo(desktopFile).permissions() & QFile::ExeOwner);
    }

    void shortcutsNeverOverwriteAndStopAtAnExistingMenuEntry()
    {
        QTemporaryDir dir;
        const ShortcutPlaces places{dir.filePath(QStringLiteral("Desktop")), dir.filePath(QStringLiteral("apps")),
                                    QStringLiteral("/opt/Qinghe"), QStringLiteral("/opt")};
        const QString desktopFile = places.desktopDir + QStringLiteral("/青禾短讯通单机版.desktop");
        const QString menuDir = places.applicationsDir + QStringLiteral("/青禾短讯通");
        const QString menuFile = menuDir + QStringLiteral("/青禾短讯通单机版.desktop");

        // The operator's own desktop entry stays, and is what the menu gets.
        QDir().mkpath(places.desktopDir);
        writeFile(desktopFile, "mine");
        // The menu entry is a copy of whatever lies on the desktop, so "mine" ends up in both
        // places.
        CreateShortcuts(places);
        QCOMPARE(readFileBytes(desktopFile), QByteArray("mine"));
        QCOMPARE(readFileBytes(menuFile), QByteArray("mine"));

        // With the menu entry there, a deleted desktop shortcut is not made again.
        QFile::remove(desktopFile);
        // The existing menu entry ends the work before the desktop is looked after, so an operator
        // who deleted the shortcut does not get it back.
        CreateShortcuts(places);
        QVERIFY(!QFileInfo::exists(desktopFile));
        QCOMPARE(readFileBytes(menuFile), QByteArray("mine"));
    }

    void shortcutFailuresAreIgnored()
    {
        QTemporaryDir dir;
        // No desktop folder, and a file where the menu folder should go.
        const ShortcutPlaces places{dir.filePath(QStringLiteral("Desktop")), dir.filePath(QStringLiteral("apps")),
                                    QStringLiteral("/opt/Qinghe"), QStringLiteral("/opt")};
        QDir().mkpath(places.applicationsDir);
        writeFile(places.applicationsDir + QStringLiteral("/青禾短讯通"), "in the way");
        // Neither failure may surface as an exception, which would fail the test here.
        CreateShortcuts(places);
        QVERIFY(!QFileInfo::exists(places.desktopDir));
        QCOMPARE(readFileBytes(places.applicationsDir + QStringLiteral("/青禾短讯通")), QByteArray("in the way"));
    }

    void missingGbkConverterStopsTheStart()
    {
        TestEnvironment env({.copyDataFile = false, .openDatabase = false});
        QVERIFY(textConversionReady());
        QVERIFY(env.prompt.shown.isEmpty());

        // The answer is kept and the converter restored before anything is checked, because a
        // failing QVERIFY returns at once and would leave the tests after it without GBK.
        Gbk::useConverterNamed("NO-SUCH-CHARSET");
        const bool ready = textConversionReady();
        Gbk::useConverterNamed("GBK");
        QVERIFY(!ready);
        QCOMPARE(env.prompt.shown.size(), 1);
        QCOMPARE(env.prompt.shown.first().kind, ScriptedPrompt::Kind::Error);
        QCOMPARE(env.prompt.shown.first().text, MissingGbkMessage);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
