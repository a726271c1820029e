#include "platform/process_list.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <optional>

// The real program, started as a process with its boxes answered into a log
// (QINGHE_PROMPT_LOG: texts appended, questions answered No). The copy check
// counts every process of the machine with the program's name, so where the
// system allows it each test runs in a process namespace of its own, where
// no other copy can be seen.
class TestProgramProcess : public QObject {
    Q_OBJECT

    static QString readText(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static QStringList unshareArguments()
    {
        return {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--pid"),
                QStringLiteral("--fork"), QStringLiteral("--mount-proc")};
    }

    static bool namespacesAllowed()
    {
        QProcess probe;
        probe.start(QStringLiteral("unshare"), unshareArguments() << QStringLiteral("true"));
        return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }

    // Runs the current test function again inside its own namespace and
    // answers whether it passed there; nothing when the caller is to run it
    // here.
    static std::optional<bool> runInChildProcess()
    {
        if (!qEnvironmentVariableIsEmpty("QINGHE_OWN_PID_NAMESPACE") || !namespacesAllowed())
            return std::nullopt;
        QProcess isolated;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QINGHE_OWN_PID_NAMESPACE"), QStringLiteral("1"));
        isolated.setProcessEnvironment(environment);
        isolated.setProcessChannelMode(QProcess::ForwardedChannels);
        isolated.start(QStringLiteral("unshare"), unshareArguments()
                                                      << QCoreApplication::applicationFilePath()
                                                      << QString::fromLatin1(QTest::currentTestFunction()));
        return isolated.waitForFinished(240000) && isolated.exitStatus() == QProcess::NormalExit &&
               isolated.exitCode() == 0;
    }

    // A program folder with the delivered data file, a system folder and a
    // home of its own, so no shortcut lands in a real home.
    struct World {
        World()
        {
            for (const char* folder : {"program", "system", "home"})
                QDir(dir.path()).mkpath(QString::fromLatin1(folder));
            QFile::copy(TestEnvironment::deliveredDataFile(), dataFile());
            environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            environment.insert(QStringLiteral("QINGHE_HOME"), dir.filePath(QStringLiteral("program")));
            environment.insert(QStringLiteral("QINGHE_SYSTEM_DIR"), dir.filePath(QStringLiteral("system")));
            environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("home/.config")));
            environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("home/.local/share")));
        }
        QString dataFile() const { return dir.filePath(QStringLiteral("program/zaveve.mdb")); }
        QString log(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
        // Started with its boxes answered into the named log.
        void start(QProcess& process, const QString& logFile, const QStringList& arguments = {})
        {
            QProcessEnvironment e = environment;
            e.insert(QStringLiteral("QINGHE_PROMPT_LOG"), logFile);
            process.setProcessEnvironment(e);
            process.start(TestEnvironment::binDir() + u'/' + programExecutableName(), arguments);
        }

        QTemporaryDir dir;
        QProcessEnvironment environment;
    };

    static void mustBeAlone()
    {
        if (!qEnvironmentVariableIsEmpty("QINGHE_OWN_PID_NAMESPACE"))
            QCOMPARE(CountProcesses(programExecutableName()), 0);
        else if (CountProcesses(programExecutableName()) > 0)
            QSKIP("another copy of the program runs on this machine");
    }

private Q_SLOTS:
    void secondCopyIsRefusedAndTheFirstRunsOn()
    {
        if (const std::optional<bool> passed = runInChildProcess()) {
            QVERIFY2(*passed, "the isolated run failed: see its output above");
            return;
        }
        mustBeAlone();
        World world;
        QVERIFY(QFileInfo::exists(world.dataFile()));
        const QString firstLog = world.log("first.log");
        const QString secondLog = world.log("second.log");

        QProcess first;
        world.start(first, firstLog, {QStringLiteral("ss")});
        QVERIFY(first.waitForStarted());
        // The menu folder is made right after the copy checks: the first
        // copy has passed them and is on its way to the login.
        const QString menuFolder = world.dir.filePath(QStringLiteral("home/.local/share/applications/青禾短讯通"));
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(menuFolder); }, 60000));

        QProcess second;
        world.start(second, secondLog);
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(readText(secondLog), QStringLiteral("information: 只能同时运行一个青禾短信通程序\n"));

        QTest::qWait(300);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(readText(firstLog), QString());
        first.kill();
        QVERIFY(first.waitForFinished(10000));
    }

    void damagedDataFileEndsAfterTheRestoreQuestion()
    {
        if (const std::optional<bool> passed = runInChildProcess()) {
            QVERIFY2(*passed, "the isolated run failed: see its output above");
            return;
        }
        mustBeAlone();
        World world;
        QFile garbage(world.dataFile());
        QVERIFY(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        garbage.write(QByteArray(4096, '#'));
        garbage.close();

        QProcess program;
        world.start(program, world.log("prompt.log"));
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        const QStringList lines = readText(world.log("prompt.log")).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(QStringLiteral("information: 程序检测你的数据文件发生损坏")));
        QVERIFY(lines[1].startsWith(QStringLiteral("question: 你确信要恢复青禾短信数据文件吗?")));
        QCOMPARE(lines[2],
                 QStringLiteral(
                     "information: 程序必须强制退出，若备份恢复请重新登录\r程序登录密码也恢复成原备份时的密码"));
        // Answered No: the damaged file is left for the operator as it was.
        QFile kept(world.dataFile());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray(4096, '#'));
    }
};

QTEST_GUILESS_MAIN(TestProgramProcess)
#include "test_program_process.moc"
