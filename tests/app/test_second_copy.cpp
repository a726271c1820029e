#include "platform/process_list.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// Two real copies of the program. The check counts every process of the
// machine with the program's name, so where the system allows it the test
// runs in a process namespace of its own, where no other copy can be seen.
class TestSecondCopy : public QObject {
    Q_OBJECT

    static QString readText(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // A program folder with the delivered data file and its own home.
    static QProcessEnvironment programEnvironment(const QTemporaryDir& dir)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QINGHE_HOME"), dir.filePath(QStringLiteral("program")));
        environment.insert(QStringLiteral("QINGHE_SYSTEM_DIR"), dir.filePath(QStringLiteral("system")));
        environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("home/.config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("home/.local/share")));
        return environment;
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

private Q_SLOTS:
    void secondCopyIsRefusedAndTheFirstRunsOn()
    {
        if (qEnvironmentVariableIsEmpty("QINGHE_OWN_PID_NAMESPACE") && namespacesAllowed()) {
            QProcess isolated;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QINGHE_OWN_PID_NAMESPACE"), QStringLiteral("1"));
            isolated.setProcessEnvironment(environment);
            isolated.setProcessChannelMode(QProcess::ForwardedChannels);
            isolated.start(QStringLiteral("unshare"), unshareArguments()
                                                          << QCoreApplication::applicationFilePath()
                                                          << QString::fromLatin1(QTest::currentTestFunction()));
            QVERIFY(isolated.waitForFinished(240000));
            QCOMPARE(isolated.exitStatus(), QProcess::NormalExit);
            QCOMPARE(isolated.exitCode(), 0);
            return;
        }
        // In a namespace of its own nothing else can be seen; outside one,
        // another copy on the machine would make the result meaningless.
        if (!qEnvironmentVariableIsEmpty("QINGHE_OWN_PID_NAMESPACE"))
            QCOMPARE(CountProcesses(ProgramExecutableName()), 0);
        else if (CountProcesses(ProgramExecutableName()) > 0)
            QSKIP("another copy of the program runs on this machine");

        QTemporaryDir dir;
        for (const char* folder : {"program", "system", "home"})
            QVERIFY(QDir(dir.path()).mkpath(QString::fromLatin1(folder)));
        QVERIFY(
            QFile::copy(TestEnvironment::deliveredDataFile(), dir.filePath(QStringLiteral("program/zaveve.mdb"))));
        const QString program = TestEnvironment::binDir() + u'/' + ProgramExecutableName();
        const QString firstLog = dir.filePath(QStringLiteral("first.log"));
        const QString secondLog = dir.filePath(QStringLiteral("second.log"));

        QProcess first;
        QProcessEnvironment environment = programEnvironment(dir);
        environment.insert(QStringLiteral("QINGHE_PROMPT_LOG"), firstLog);
        first.setProcessEnvironment(environment);
        first.start(program);
        QVERIFY(first.waitForStarted());
        // The menu folder is made right after the copy checks: the first
        // copy has passed them and is waiting at its login.
        const QString menuFolder = dir.filePath(QStringLiteral("home/.local/share/applications/青禾短讯通"));
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(menuFolder); }, 60000));

        QProcess second;
        environment.insert(QStringLiteral("QINGHE_PROMPT_LOG"), secondLog);
        second.setProcessEnvironment(environment);
        second.start(program);
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(readText(secondLog), QStringLiteral("information: 只能同时运行一个青禾短信通程序\n"));

        QTest::qWait(300);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(readText(firstLog), QString());
        first.kill();
        QVERIFY(first.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestSecondCopy)
#include "test_second_copy.moc"
