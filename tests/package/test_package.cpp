/*
 * Builds the package once and then tests it from outside, as files and as running programs.
 * initTestCase makes the .deb, unpacks it and leaves the two paths in m_deb and m_root; the other
 * slots only read these, so they do not depend on each other's order. External commands go through
 * run(), and describe() puts their output into the failure messages. If initTestCase skips or
 * fails, Qt Test runs none of the other slots, while a tool that only one slot needs is looked for
 * in that slot.
 */
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

// The Debian package as an office gets it: made by CPack from this build,
// unpacked with dpkg-deb into a temporary root, and its programs, desktop
// entry, metadata, manual pages and completion tried there.
namespace {
// What a command left behind. exitCode also stays -1 when the program could not be started or
// crashed, and out and err are then empty, so a check for 0 covers those cases too.
struct Run {
    int exitCode = -1; // -1 when it did not end by itself in time
    QString out;
    QString err;
};

// Runs a command to its end and collects its output. An empty environment means the test's own is
// inherited; callers with long jobs pass a larger timeout.
Run run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment = {},
        int timeoutMs = 120000)
{
    QProcess p;
    if (!environment.isEmpty())
        p.setProcessEnvironment(environment);
    p.start(program, arguments);
    // Closing the input gives a program that reads it an end of file at once, instead of letting
    // it wait until the timeout.
    p.closeWriteChannel();
    Run r;
    // waitForFinished is false both on a timeout and when the program never started. After a
    // timeout the process still runs, so it is killed and waited for before the QProcess is
    // destroyed.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString describe(const Run& r)
{
    // Output and errors are filled in by one arg call with two values. In two separate calls, a
    // "%1" inside the program's output would be taken for a place marker.
    return QStringLiteral("exit %1\n%2\n%3").arg(r.exitCode).arg(r.out, r.err);
}

// Returns the first tool not found on the PATH, for use in the skip message, or an empty string
// when they are all there.
QString missingTool(const QStringList& tools)
{
    for (const QString& tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool;
    return {};
}

// Width and height from a PNG's header chunk.
QSize pngSize(const QString& path)
{
    const QByteArray bytes = readFileBytes(path);
    // A PNG opens with 8 signature bytes, a 4-byte chunk length and the 4-byte chunk type, so the
    // width starts at 8 + 4 + 4 = 16 and the height at 20, both big-endian. That needs 24 bytes;
    // anything shorter gives an invalid size, which matches no expected one.
    if (bytes.size() < 24 || !bytes.startsWith("\x89PNG"))
        return {};
    return QSize(qFromBigEndian<quint32>(bytes.constData() + 16), qFromBigEndian<quint32>(bytes.constData() + 20));
}

// The desktop entry, metainfo file and icons are all named after this id, and the entry's Icon
// line has to carry it as well.
const QString AppId = QStringLiteral("cn.example.qinghe_sms.Qinghe");
} // namespace

class TestPackage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_deb;
    // Has no trailing slash, so the paths given to installed() must begin with one. Until
    // initTestCase sets it, installed() would return the path on the machine itself.
    QString m_root;

    QString installed(const QString& path) const { return m_root + path; }

    // A home of its own, as a new user's, for the unpacked programs.
    QProcessEnvironment freshHome(const QString& name) const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        const QString home = m_dir.filePath(name);
        QDir().mkpath(home);
        e.insert(QStringLiteral("HOME"), home);
        // These variables could lead the programs to folders outside the new home, so they are
        // removed and the defaults below HOME apply.
        for (const char* variable : {"QINGHE_HOME", "QINGHE_SYSTEM_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            e.remove(QString::fromLatin1(variable));
        // The colon travels through installed() as part of the path, giving "<root>/usr/bin:"
        // before the old PATH. The unpacked programs are found first, and the system's tools stay
        // reachable.
        e.insert(QStringLiteral("PATH"), installed(QStringLiteral("/usr/bin:")) + e.value(QStringLiteral("PATH")));
        return e;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString missing =
            missingTool({QStringLiteral("cpack"), QStringLiteral("dpkg-deb"), QStringLiteral("dpkg-shlibdeps"),
                         QStringLiteral("desktop-file-validate"), QStringLiteral("appstreamcli")});
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing + QStringLiteral(" is missing: scripts/setup-deps installs it")));
        // The test run must set QINGHE_BUILD_DIR. When it is unset the path becomes
        // "/CPackConfig.cmake", and unless such a file exists the whole class is skipped.
        const QString config = qEnvironmentVariable("QINGHE_BUILD_DIR") + QStringLiteral("/CPackConfig.cmake");
        if (!QFileInfo::exists(config))
            QSKIP("this build makes no package: rsvg-convert or python3 was missing when it was configured");

        const QString out = m_dir.filePath(QStringLiteral("out"));
        // -B sends the package to the temporary folder, so no older .deb can be picked up below.
        // Packing may take longer than run()'s default two minutes, hence the larger limit.
        const Run cpack = run(QStringLiteral("cpack"),
                              {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"), config,
                               QStringLiteral("-B"), out},
                              {}, 280000);
        QVERIFY2(cpack.exitCode == 0, qPrintable(describe(cpack)));
        const QStringList debs = QDir(out).entryList({QStringLiteral("qinghe_*_amd64.deb")}, QDir::Files);
        // The name pattern leaves the version open, so exactly one match is required before the
        // first is taken.
        QCOMPARE(debs.size(), 1);
        m_deb = QDir(out).filePath(debs.first());
        m_root = m_dir.filePath(QStringLiteral("root"));
        // -x only extracts the files. It needs no root rights, runs no maintainer scripts and
        // leaves the machine's package database alone.
        const Run unpack = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_root});
        QVERIFY2(unpack.exitCode == 0, qPrintable(describe(unpack)));
    }

    void controlFields()
    {
        const Run fields = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QStringLiteral("Package"),
                                                            QStringLiteral("Version"), QStringLiteral("Depends")});
        QCOMPARE(fields.exitCode, 0);
        const Run version = run(installed(QStringLiteral("/usr/bin/qinghe-cli")), {QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        QVERIFY2(version.out.startsWith(QStringLiteral("qinghe-cli ")), qPrintable(version.out));
        QVERIFY(fields.out.contains(QStringLiteral("Package: qinghe\n")));
        // "qinghe-cli " is 11 characters long, so mid(11) leaves the version: output of
        // "qinghe-cli 1.2\n" would look for "Version: 1.2\n". The newline at the end keeps 1.2
        // from matching 1.2.3.
        QVERIFY2(fields.out.contains(QStringLiteral("Version: ") + version.out.mid(11).trimmed() + u'\n'),
                 qPrintable(fields.out + version.out));
        // The libraries as dpkg-shlibdeps found them, and what Qt loads by name.
        for (const char* package : {"libqt6widgets6", "libcurl4", "libfreexl1", "fonts-noto-cjk",
                                    "libqt6sql6-sqlite", "qt6-qpa-plugins"})
            QVERIFY2(fields.out.contains(QString::fromLatin1(package)), package);
    }

    void fileList()
    {
        const QStringList expected = {
            QStringLiteral("/usr/bin/qinghe"),
            QStringLiteral("/usr/bin/qinghe-cli"),
            QStringLiteral("/usr/lib/qinghe/qinghe-gateway-sim"),
            QStringLiteral("/usr/share/qinghe/zaveve.mdb"),
            QStringLiteral("/usr/share/qinghe/sys/wjztxt.txt"),
            QStringLiteral("/usr/share/doc/qinghe/manual/index.html"),
            QStringLiteral("/usr/share/doc/qinghe/manual/login.html"),
            QStringLiteral("/usr/share/doc/qinghe/copyright"),
            QStringLiteral("/usr/share/doc/qinghe/changelog.gz"),
            QStringLiteral("/usr/share/applications/") + AppId + QStringLiteral(".desktop"),
            QStringLiteral("/usr/share/metainfo/") + AppId + QStringLiteral(".metainfo.xml"),
            QStringLiteral("/usr/share/icons/hicolor/scalable/apps/") + AppId + QStringLiteral(".svg"),
            QStringLiteral("/usr/share/man/man1/qinghe.1.gz"),
            QStringLiteral("/usr/share/man/man1/qinghe-cli.1.gz"),
            QStringLiteral("/usr/share/bash-completion/completions/qinghe-cli"),
        };
        for (const QString& path : expected)
            QVERIFY2(QFileInfo(installed(path)).isFile(), qPrintable(path));
        // Being there is not enough for the programs; the package must also have kept their
        // execute permission.
        for (const char* program :
             {"/usr/bin/qinghe", "/usr/bin/qinghe-cli", "/usr/lib/qinghe/qinghe-gateway-sim"})
            QVERIFY2(QFileInfo(installed(QString::fromLatin1(program))).isExecutable(), program);
        for (int size : {48, 64, 128, 256}) {
            // One arg call fills both %1 marks, so 48 gives the folder 48x48. The size is then
            // read from the image itself, which catches a picture filed under the wrong folder.
            const QString png = installed(QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/").arg(size)) +
                                AppId + QStringLiteral(".png");
            QCOMPARE(pngSize(png), QSize(size, size));
        }
        // The whole manual, page for page.
        const QStringList pages =
            QDir(TestEnvironment::sourceDir() + QStringLiteral("/src/help")).entryList(QDir::Files);
        // entryList sorts by name by default, so the two lists can be compared directly; a missing
        // page and an extra page both fail.
        QCOMPARE(QDir(installed(QStringLiteral("/usr/share/doc/qinghe/manual"))).entryList(QDir::Files), pages);
        // Nothing of the build (tests, benchmarks, libraries) slipped in.
        QDirIterator all(m_root, QDir::Files, QDirIterator::Subdirectories);
        while (all.hasNext()) {
            // The root is cut off first, so that a temporary folder whose own name contains
            // "test_" cannot trip the check.
            const QString path = all.next().mid(m_root.size());
            QVERIFY2(!path.contains(QStringLiteral("test_")) && !path.contains(QStringLiteral("bench_")) &&
                         !path.endsWith(QStringLiteral(".a")),
                     qPrintable(path));
        }
    }

    // The unpacked command line works on a data file of its own making.
    void unpackedCliWorks()
    {
        const QProcessEnvironment home = freshHome(QStringLiteral("cli-home"));
        const QString dataFile = m_dir.filePath(QStringLiteral("made.mdb"));
        const QString cli = installed(QStringLiteral("/usr/bin/qinghe-cli"));
        // The later command gets the same file through --datafile, so the listing shows that a
        // file made by the package can be opened by it. A new file holds no contacts, hence
        // "Count: 0".
        const Run make = run(cli, {QStringLiteral("make-datafile"), dataFile}, home);
        QVERIFY2(make.exitCode == 0, qPrintable(describe(make)));
        const Run list =
            run(cli, {QStringLiteral("contacts"), QStringLiteral("list"), QStringLiteral("--datafile"), dataFile},
                home);
        QVERIFY2(list.exitCode == 0, qPrintable(describe(list)));
        QVERIFY2(list.out.contains(QStringLiteral("Count: 0")), qPrintable(list.out));
    }

    void desktopEntryAndMetadataValidate()
    {
        const QString entry =
            installed(QStringLiteral("/usr/share/applications/")) + AppId + QStringLiteral(".desktop");
        const Run desktop = run(QStringLiteral("desktop-file-validate"), {entry});
        // The validator can print warnings and still exit with 0, so its output has to be empty as
        // well.
        QVERIFY2(desktop.exitCode == 0 && desktop.out.trimmed().isEmpty(), qPrintable(describe(desktop)));
        const QByteArray text = readFileBytes(entry);
        // The newlines on both sides make each of these a whole-line match: "Exec=qinghe" with
        // arguments after it would not pass, nor would a longer key ending in the same words.
        QVERIFY(text.contains("\nName=青禾短信通单机版\n"));
        QVERIFY(text.contains("\nCategories=Office;ContactManagement;\n"));
        QVERIFY(text.contains(QByteArray(QByteArray("\nIcon=") + AppId.toUtf8() + QByteArray("\n"))));
        QVERIFY(text.contains("\nExec=qinghe\n"));

        // With --no-net the web addresses in the metadata are not fetched, so the result does not
        // depend on a connection.
        const Run metadata =
            run(QStringLiteral("appstreamcli"),
                {QStringLiteral("validate"), QStringLiteral("--no-net"),
                 installed(QStringLiteral("/usr/share/metainfo/")) + AppId + QStringLiteral(".metainfo.xml")});
        QVERIFY2(metadata.exitCode == 0, qPrintable(describe(metadata)));
    }

    // The page of qinghe-cli comes from its help: every command is on it, and
    // man renders it without a complaint.
    void manualPagesCoverTheCommands()
    {
        const Run help = run(installed(QStringLiteral("/usr/bin/qinghe-cli")), {QStringLiteral("help")});
        QCOMPARE(help.exitCode, 0);
        const Run page =
            run(QStringLiteral("gzip"),
                {QStringLiteral("-dc"), installed(QStringLiteral("/usr/share/man/man1/qinghe-cli.1.gz"))});
        QCOMPARE(page.exitCode, 0);
        // The first line of the help is its heading, not a command. The count check after it keeps
        // the loop from passing on a help text that is nearly empty.
        const QStringList lines = help.out.split(u'\n', Qt::SkipEmptyParts).mid(1);
        QVERIFY(lines.size() > 10);
        for (const QString& line : lines) {
            // The first word of a help line is the command. The page writes it in bold with
            // escaped hyphens, so network-book is looked for as "\fBnetwork\-book".
            const QString command = line.trimmed().section(u' ', 0, 0);
            QString roff = command;
            roff.replace(u'-', QStringLiteral("\\-"));
            QVERIFY2(page.out.contains(QStringLiteral("\\fB") + roff), qPrintable(command));
        }
        // The check of the commands has already run by now; without man only the rendering is left
        // out.
        if (QStandardPaths::findExecutable(QStringLiteral("man")).isEmpty())
            QSKIP("man is missing: the pages were not rendered");
        for (const char* name : {"qinghe", "qinghe-cli"}) {
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            // A fixed width and a UTF-8 locale make the result independent of the terminal and the
            // user's language. The Chinese program name checked below could not be printed in a
            // plain C locale.
            e.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
            e.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
            const Run man =
                run(QStringLiteral("man"),
                    {QStringLiteral("--warnings"), QStringLiteral("-l"),
                     installed(QStringLiteral("/usr/share/man/man1/%1.1.gz").arg(QLatin1String(name)))},
                    e);
            // Formatting warnings go to the error output and need not change the exit code, so
            // both are checked.
            QVERIFY2(man.exitCode == 0 && man.err.trimmed().isEmpty(), qPrintable(describe(man)));
            QVERIFY2(man.out.contains(QStringLiteral("青禾短信通单机版")), name);
        }
    }

    // The completion offers what the unpacked qinghe-cli's help lists.
    void bashCompletion()
    {
        const QString library = QStringLiteral("/usr/share/bash-completion/bash_completion");
        if (!QFileInfo::exists(library))
            QSKIP("bash-completion is missing: scripts/setup-deps installs it");
        // complete_line sets by hand the COMP_ variables bash sets when Tab is pressed, then
        // prints the offers on one line. For "qinghe-cli sms ''" there are three words, so
        // COMP_CWORD is 2 and the empty third word is the one being completed.
        const QString script =
            QStringLiteral("source %1; source %2\n"
                           "complete_line() { COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMP_LINE=\"$*\";"
                           " COMP_POINT=${#COMP_LINE}; COMPREPLY=(); _qinghe_cli; echo \"${COMPREPLY[*]}\"; }\n"
                           "complete_line qinghe-cli ne\n"
                           "complete_line qinghe-cli sms ''\n"
                           "complete_line qinghe-cli network-book ''\n"
                           "complete_line qinghe-cli mail send --b\n")
                .arg(library, installed(QStringLiteral("/usr/share/bash-completion/completions/qinghe-cli")));
        const Run r =
            run(QStringLiteral("bash"), {QStringLiteral("-c"), script}, freshHome(QStringLiteral("bash")));
        QCOMPARE(r.exitCode, 0);
        // One line is expected for each of the four calls, with the offers in this order. A call
        // that offers nothing prints an empty line, which the split drops, so the list comes out
        // short and the comparison fails.
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts),
                 QStringList({QStringLiteral("network-book"), QStringLiteral("history send birthdays"),
                              QStringLiteral("upload download"), QStringLiteral("--body --body-file")}));
    }

    // A new user's first start of the unpacked program: the program folder
    // appears in their data folder with the delivered files, no box is shown,
    // no shortcut beside the package's menu entry, and the program stays up
    // at its login window until it is ended.
    void firstStartOfTheInstalledProgram()
    {
        const QProcessEnvironment base = freshHome(QStringLiteral("user"));
        const QString home = base.value(QStringLiteral("HOME"));
        QProcessEnvironment e = base;
        // The offscreen platform lets the program open its windows on a machine without a display.
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("QINGHE_PROMPT_LOG"), home + QStringLiteral("/prompts.log"));
        // Any other copy on the machine would count as a second one; in a
        // process namespace of its own, where allowed, there is none.
        QStringList command = {QStringLiteral("timeout"), QStringLiteral("8"),
                               installed(QStringLiteral("/usr/bin/qinghe"))};
        // The user namespace mapped to root lets an ordinary user create the process namespace.
        // --fork is needed because only a child enters it, and --mount-proc makes /proc list that
        // namespace's processes alone.
        const QStringList unshare = {QStringLiteral("unshare"),         QStringLiteral("--user"),
                                     QStringLiteral("--map-root-user"), QStringLiteral("--pid"),
                                     QStringLiteral("--fork"),          QStringLiteral("--mount-proc")};
        // Some systems forbid this, so it is tried with the harmless "true" first; if that fails,
        // the program is started without it.
        if (run(unshare.first(), unshare.mid(1) << QStringLiteral("true")).exitCode == 0)
            command = unshare + command;
        const Run start = run(command.first(), command.mid(1), e);
        const QString prompts = QString::fromUtf8(readFileBytes(home + QStringLiteral("/prompts.log")));
        // The message about a second copy excuses the test only when the namespace was not used.
        // Inside one there is no other copy, so the message would then be a failure.
        if (command.first() != unshare.first() && prompts.contains(QStringLiteral("只能同时运行一个")))
            QSKIP("another copy of the program runs on this machine, and no process namespace could hide it");
        // timeout returns 124 when it had to end the program after its 8 seconds. A program that
        // quits or crashes earlier gives another code.
        QVERIFY2(start.exitCode == 124, qPrintable(describe(start) + prompts)); // still up when ended
        QVERIFY2(prompts.isEmpty(), qPrintable(prompts));

        const QString folder = home + QStringLiteral("/.local/share/qinghe");
        // Compared byte for byte with the unpacked originals, so the first start must copy the
        // delivered files without changing them.
        QCOMPARE(readFileBytes(folder + QStringLiteral("/zaveve.mdb")),
                 readFileBytes(installed(QStringLiteral("/usr/share/qinghe/zaveve.mdb"))));
        QCOMPARE(readFileBytes(folder + QStringLiteral("/sys/wjztxt.txt")),
                 readFileBytes(installed(QStringLiteral("/usr/share/qinghe/sys/wjztxt.txt"))));
        QVERIFY(QFileInfo::exists(home + QStringLiteral("/.config/qinghe-system/SMS.ini")));
        QVERIFY(!QFileInfo::exists(home + QStringLiteral("/.local/share/applications/青禾短讯通")));
    }

    void lintianFindsNoError()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
            QSKIP("lintian is missing: scripts/setup-deps installs it");
        // Warnings fail this check as well as errors. Lintian is not among the tools initTestCase
        // asks for, so without it only this slot is skipped.
        const Run lintian = run(QStringLiteral("lintian"),
                                {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), m_deb}, {}, 240000);
        QVERIFY2(lintian.exitCode == 0, qPrintable(describe(lintian)));
    }
};

// The test opens no window itself and needs only a core application; the graphical program runs as
// a process of its own.
QTEST_GUILESS_MAIN(TestPackage)
#include "test_package.moc"
