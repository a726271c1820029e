/*
 * Exercises backing up, checking, listing, deleting and restoring the data file, against real
 * files in a throwaway program folder. Most tests start from a TestEnvironment that holds an open,
 * contactless data file; two switch that off to supply a damaged or a missing one. Contacts added
 * between steps act as markers: their number, or the raw bytes of the file, tells which state a
 * copy holds. Expected names contain 14 December 2026, 10:00:00, so they depend on the
 * environment's clock. The last test repeats backup and listing through the command line program
 * in a process of its own.
 */
#include "exchange/backup.h"
#include "platform/app_error.h"
#include "platform/app_paths.h"
#include "store/database.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
// Goes through the application's own connection, so a row added while a Transaction is pending
// belongs to that transaction.
void addContact(const QString& name)
{
    runQuery(QStringLiteral("INSERT INTO KSMS_lxr (name) VALUES (?)"), {name});
}

// Opens a file on a connection of its own and answers its integrity check
// and its number of contacts.
std::pair<QString, int> inspect(const QString& path)
{
    // Both values survive when their query fails, so -1 means the contact table could not be read,
    // while 0 means it is empty. SQLite creates a missing file on opening, so a wrong path gives
    // "ok" and -1 rather than "cannot open"; compare both halves.
    std::pair<QString, int> result{QStringLiteral("cannot open"), -1};
    {
        // The inner scope ends the life of the query and the database handle before
        // removeDatabase() runs. Qt warns that the connection is still in use if either of them is
        // alive then.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inspect"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
                result.first = q.value(0).toString();
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM KSMS_lxr")) && q.next())
                result.second = q.value(0).toInt();
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("inspect"));
    return result;
}
} // namespace

class TestBackup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this first and then calls backupNames() once per row. The rows fix that month
    // and day are written without leading zeros: 7 May gives 5月7日, not 05月07日.
    void backupNames_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("name");
        QTest::newRow("7 May 2009") << QDate(2009, 5, 7) << QStringLiteral("zaveve2009年5月7日备份.mdb");
        QTest::newRow("1 December") << QDate(2026, 12, 1) << QStringLiteral("zaveve2026年12月1日备份.mdb");
        QTest::newRow("two digits") << QDate(2026, 10, 31) << QStringLiteral("zaveve2026年10月31日备份.mdb");
    }
    void backupNames()
    {
        QFETCH(QDate, day);
        QFETCH(QString, name);
        QCOMPARE(backupFileName(day), name);
    }

    // Two contacts are committed and a third is added inside a transaction that is never committed
    // here. The copy is made while that transaction is pending, so a count of 3 would mean
    // unfinished work had leaked into the backup.
    void backupWhileOpenIsAValidDataFile()
    {
        TestEnvironment env;
        addContact(QStringLiteral("甲"));
        addContact(QStringLiteral("乙"));
        QString path;
        {
            // Rows not yet committed are not in the backup, and nothing is torn.
            Transaction pending;
            addContact(QStringLiteral("丙"));
            path = backUpDataFile();
        }
        QCOMPARE(path, env.programFile(QStringLiteral("bak/zaveve2026年12月14日备份.mdb")));
        QCOMPARE(inspect(path), std::make_pair(QStringLiteral("ok"), 2));
        QVERIFY(Database::isOpen());
        // The finished backup must be the sole file in the folder, so a partial copy or journal
        // left beside it fails the test.
        QCOMPARE(QDir(backupFolder()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    }

    // The name carries the day but no time, so both calls arrive at the same path. The first copy
    // has no contacts and the second has one; the count of 1 therefore proves the content was
    // replaced, not merely the name reused.
    void sameDayBackupReplacesTheFirst()
    {
        TestEnvironment env;
        const QString first = backUpDataFile();
        addContact(QStringLiteral("甲"));
        const QString second = backUpDataFile();
        QCOMPARE(second, first);
        QCOMPARE(inspect(second).second, 1);
        QCOMPARE(listBackups(), QStringList{QFileInfo(first).fileName()});
    }

    // The failure names the backup the operator asked for, in their words, and
    // takes away what an earlier, interrupted copy had left as well.
    void damagedDataFileIsNotBackedUp()
    {
        // Neither a data file nor a connection is set up, which leaves the path free for the
        // damaged file written below.
        TestEnvironment env({.copyDataFile = false, .openDatabase = false});
        QFile file(env.dataFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' lack the header that SQLite expects at the start of a database, so the
        // file can be opened but not read as one.
        file.write(QByteArray(4096, 'x'));
        // Closing flushes the buffered bytes, so the backup meets the whole damaged file on disk.
        file.close();
        const QString backup = env.programFile(QStringLiteral("bak/zaveve2026年12月14日备份.mdb"));
        QVERIFY(QDir().mkpath(backupFolder()));
        for (const char* left : {".part", ".part-journal"})
            QVERIFY(QFile(backup + QLatin1String(left)).open(QIODevice::WriteOnly));
        try {
            backUpDataFile();
            QFAIL("a damaged data file was backed up");
        } catch (const AppError& e) {
            // The message is built from a fixed prefix, the path with native separators, a
            // carriage return and then the cause.
            QVERIFY2(e.text().startsWith(QStringLiteral("数据文件备份失败：") + QDir::toNativeSeparators(backup) +
                                         QStringLiteral("\r数据文件已损坏")),
                     qPrintable(e.text()));
            QVERIFY(!e.text().contains(QStringLiteral(".part")));
        }
        // An empty folder covers both points at once: no backup appeared, and the two leftovers
        // are gone.
        QCOMPARE(QDir(backupFolder()).entryList(QDir::Files), QStringList());
    }

    // Here the data file is sound and the destination is at fault. Only the carriage return after
    // the path is checked, leaving the wording of the cause open. The blocking folder may stay;
    // what must not exist is a file under the final name.
    void unwritablePartialCopyNamesTheBackup()
    {
        TestEnvironment env;
        const QString backup = env.programFile(QStringLiteral("bak/zaveve2026年12月14日备份.mdb"));
        QVERIFY(QDir().mkpath(backup + QStringLiteral(".part"))); // a folder where the copy would go
        try {
            backUpDataFile();
            QFAIL("the backup did not fail");
        } catch (const AppError& e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("数据文件备份失败：") + QDir::toNativeSeparators(backup) +
                                         u'\r'),
                     qPrintable(e.text()));
            QVERIFY(!e.text().contains(QStringLiteral(".part")));
        }
        QVERIFY(!QFileInfo::exists(backup));
    }

    // The rows show that the test is on the text of the whole path, ignoring case: it needs both
    // "zaveve" and "mdb" somewhere. A folder called zaveve is therefore enough for copy.mdb,
    // whereas zaveve.bak fails for want of "mdb" and contacts.mdb for want of "zaveve".
    void restorableFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("a backup") << "/p/bak/zaveve2009年5月7日备份.mdb" << true;
        QTest::newRow("upper case") << "/p/BAK/ZAVEVE.MDB" << true;
        QTest::newRow("folder named zaveve") << "/home/zaveve/copy.mdb" << true;
        QTest::newRow("zaveve.bak, no mdb in path") << "/p/bak/zaveve.bak" << false;
        QTest::newRow("other mdb") << "/p/bak/contacts.mdb" << false;
        QTest::newRow("nothing chosen") << "" << false;
    }
    void restorableFiles()
    {
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        QCOMPARE(isRestorableBackup(path), accepted);
    }

    // Follows two restores in a row. The first puts back the contactless backup and sets aside the
    // file with one contact; the second restores that set-aside file, so the data file must end up
    // byte for byte as it was before the first.
    void restoreKeepsTheReplacedFile()
    {
        TestEnvironment env;
        const QString backup = backUpDataFile();
        addContact(QStringLiteral("甲"));
        // The connection is closed while the reference bytes are read, so nothing is still held
        // back by it, and reopened because the restore is meant to start from a running
        // application.
        Database::close();
        const QByteArray before = readFileBytes(env.dataFile());
        QVERIFY(Database::open(env.dataFile()));

        const QString kept = restoreDataFile(backup);
        // A successful restore leaves the database closed, so a caller has to open it again before
        // running queries.
        QVERIFY(!Database::isOpen());
        QCOMPARE(readFileBytes(env.dataFile()), readFileBytes(backup));
        QCOMPARE(QFileInfo(kept).fileName(), QStringLiteral("zaveve2026年12月14日10时00分00秒恢复前备份.mdb"));
        QCOMPARE(readFileBytes(kept), before);
        // The set-aside copy must pass the same check as an ordinary backup, or the operator could
        // not choose it to undo the restore.
        QVERIFY(isRestorableBackup(kept));

        // A second restore in the same second keeps its own copy too.
        const QString keptAgain = restoreDataFile(kept);
        QVERIFY(keptAgain != kept);
        QCOMPARE(readFileBytes(env.dataFile()), before);
        // The three are the day's backup and the two set-aside copies.
        QCOMPARE(listBackups().size(), 3);
    }

    // With no data file to replace there is nothing to set aside, so the returned path is empty
    // and the restore still succeeds.
    void restoreIntoAMissingDataFile()
    {
        TestEnvironment env({.copyDataFile = false, .openDatabase = false});
        QCOMPARE(restoreDataFile(TestEnvironment::deliveredDataFile()), QString());
        QCOMPARE(readFileBytes(env.dataFile()), readFileBytes(TestEnvironment::deliveredDataFile()));
    }

    // Covers a source that fails while being read and one that does not exist. Afterwards the data
    // is unchanged, the connection is open and usable, and neither a set-aside copy nor a
    // temporary file remains.
    void failedRestoreLeavesEverythingAsItWas()
    {
        TestEnvironment env;
        addContact(QStringLiteral("甲"));
        Database::close();
        const QByteArray before = readFileBytes(env.dataFile());
        QVERIFY(Database::open(env.dataFile()));
        // Opens as a file but fails on the first read.
        QVERIFY_THROWS_EXCEPTION(AppError, restoreDataFile(QStringLiteral("/proc/self/mem")));
        QVERIFY_THROWS_EXCEPTION(AppError, restoreDataFile(env.programFile(QStringLiteral("zaveve-none.mdb"))));
        QCOMPARE(readFileBytes(env.dataFile()), before);
        QVERIFY(Database::isOpen());
        QCOMPARE(queryValue(QStringLiteral("SELECT COUNT(*) FROM KSMS_lxr")).toInt(), 1);
        QCOMPARE(listBackups(), QStringList());
        QCOMPARE(QDir(env.programDir()).entryList(QDir::Files), QStringList{QStringLiteral("zaveve.mdb")});
    }

    void listAndDelete()
    {
        TestEnvironment env;
        // A folder with a matching extension must not be listed. mkpath() also creates the backup
        // folder itself, which the files below need.
        QDir().mkpath(backupFolder() + QStringLiteral("/folder.mdb"));
        for (const char* name : {"a.mdb", "b.MDB", "notes.txt"}) {
            QFile file(backupFolder() + u'/' + QString::fromUtf8(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QStringList listed = listBackups();
        // Sorted first, so the test does not depend on the order in which listBackups() answers.
        listed.sort();
        QCOMPARE(listed, (QStringList{QStringLiteral("a.mdb"), QStringLiteral("b.MDB")}));
        QVERIFY(deleteBackup(QStringLiteral("a.mdb")));
        // Deleting a name that is already gone answers false instead of throwing.
        QVERIFY(!deleteBackup(QStringLiteral("a.mdb")));
        QCOMPARE(listBackups(), QStringList{QStringLiteral("b.MDB")});
    }

    // The child process works on the same data file while this process still has it open.
    // QINGHE_HOME points it at the test's program folder.
    void commandLine()
    {
        TestEnvironment env;
        addContact(QStringLiteral("甲"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QINGHE_HOME"), env.programDir());
        const QString cli = TestEnvironment::binDir() + QStringLiteral("/qinghe-cli");

        QProcess backup;
        backup.setProcessEnvironment(environment);
        backup.start(cli, {QStringLiteral("backup")});
        QVERIFY(backup.waitForFinished(60000));
        QCOMPARE(backup.exitCode(), 0);
        const QString path = QString::fromUtf8(backup.readAllStandardOutput()).trimmed();
        // Only the fixed start of the name is compared, which leaves the date to the child
        // process.
        QVERIFY2(path.startsWith(env.programFile(QStringLiteral("bak/zaveve"))), qPrintable(path));
        QCOMPARE(inspect(path), std::make_pair(QStringLiteral("ok"), 1));

        QProcess list;
        list.setProcessEnvironment(environment);
        list.start(cli, {QStringLiteral("backups")});
        QVERIFY(list.waitForFinished(60000));
        QCOMPARE(list.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(list.readAllStandardOutput()).trimmed(), QFileInfo(path).fileName());
    }
};

// Needs no display, since it creates a QCoreApplication. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
