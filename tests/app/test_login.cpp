/*
 * Tests the login code: the stored operator password, the gateway account, the remembered login,
 * the password change and the check that opens the data file. Tests that work on operators, config
 * rows or contacts begin with an open database, while the login memory, missing, locked and
 * damaged file tests ask for none. Results are read back through the tables, the profile file and
 * currentSession(), so a test first sets the session fields it depends on.
 */
#include "app/data_file_check.h"
#include "app/login.h"
#include "platform/profile_file.h"
#include "session/session_state.h"
#include "session/settings_files.h"
#include "store/config_table.h"
#include "store/connection_string.h"
#include "store/content_cipher.h"
#include "store/database.h"
#include "store/operator_table.h"
#include "support/test_environment.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
const QString Admin = QStringLiteral("超级用户");

int operatorRows(const QString& name)
{
    return queryValue(QStringLiteral("SELECT COUNT(*) FROM kemploee WHERE emp_name = ?"), {name}).toInt();
}

// The index is padded to four digits, so i = 7 gives 13900000007; the numbers keep eleven digits
// up to i = 9999.
void addContacts(int n)
{
    for (int i = 0; i < n; ++i)
        runQuery(QStringLiteral("INSERT INTO KSMS_lxr (name, Mobiletel) VALUES (?, ?)"),
                 {QStringLiteral("联系人%1").arg(i), QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0'))});
}
} // namespace

class TestLogin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Reading the password is what makes the missing row, so the order matters: no row before the
    // first read, one after it.
    void firstLoginCreatesTheOperatorWithAnEmptyPassword()
    {
        TestEnvironment env;
        QCOMPARE(operatorRows(Admin), 0);
        QCOMPARE(storedLoginPassword(Admin), QString());
        QCOMPARE(operatorRows(Admin), 1);
        // The optional must hold a value: a row with an empty password is not the same as nullopt.
        QCOMPARE(OperatorTable::storedPassword(Admin), std::optional<QString>(QString()));
        // The row is made once, not at every login.
        storedLoginPassword(Admin);
        QCOMPARE(operatorRows(Admin), 1);
    }

    // The enciphered text is in mixed case, so only deciphering followed by folding can give
    // SECRET9.
    void storedPasswordIsDecipheredAndFolded()
    {
        TestEnvironment env;
        OperatorTable::addOperator(Admin, EncryptContent(QStringLiteral("Secret9")));
        QCOMPARE(storedLoginPassword(Admin), QStringLiteral("SECRET9"));
    }

    void passwordComparison_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("matches");
        // clang-format off
        QTest::newRow("both empty")              << QString()               << QString()              << true;
        // An empty stored password accepts only an empty entry, not whatever is typed.
        QTest::newRow("typed on an empty store") << QStringLiteral("x")        << QString()              << false;
        QTest::newRow("lower case typed")        << QStringLiteral("secret9")  << QStringLiteral("SECRET9") << true;
        QTest::newRow("mixed case typed")        << QStringLiteral("sEcReT9")  << QStringLiteral("SECRET9") << true;
        // The login comparison does not trim, unlike foldedPasswordEntry, which drops outer blanks
        // in the password change.
        QTest::newRow("blank is part of it")     << QStringLiteral("secret9 ") << QStringLiteral("SECRET9") << false;
        // Unicode folding would make these two equal; ASCII folding leaves é and É different.
        QTest::newRow("only ASCII folds")        << QStringLiteral("é1")       << QStringLiteral("É1")      << false;
        QTest::newRow("Chinese as is")           << QStringLiteral("密码a")     << QStringLiteral("密码A")    << true;
        // clang-format on
    }
    void passwordComparison()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, matches);
        QCOMPARE(loginPasswordMatches(typed, stored), matches);
    }

    void gatewayAccountComesFromConfigRows()
    {
        TestEnvironment env;
        // Set beforehand to show that a missing row leaves the field as it was instead of emptying
        // it.
        currentSession().GatewayPassword = QStringLiteral("kept");
        ConfigTable::setEncipheredValue(QStringLiteral("count"), QStringLiteral("8801234"));
        loadGatewayAccount();
        QCOMPARE(currentSession().GatewayAccount, QStringLiteral("8801234"));
        QCOMPARE(currentSession().GatewayPassword, QStringLiteral("kept")); // no "ekey" row
        // With the row present, the same call must replace the kept value.
        ConfigTable::setEncipheredValue(QStringLiteral("ekey"), QStringLiteral("pw"));
        loadGatewayAccount();
        QCOMPARE(currentSession().GatewayPassword, QStringLiteral("pw"));
    }

    void loginMemory()
    {
        // The login memory is a profile file, so neither a data file nor an open database is
        // needed.
        TestEnvironment env({.copyDataFile = false, .openDatabase = false});
        const ProfileFile file(Settings::loginMemoryPath());
        const QString user = QStringLiteral("user");

        WriteLoginMemory(Admin, QStringLiteral("abc"), true);
        QCOMPARE(file.readString(user, QStringLiteral("user")), Admin);
        // The value is deciphered before comparing because the file holds the password enciphered.
        QCOMPARE(DecryptContent(file.readString(user, QStringLiteral("paas"))), QStringLiteral("abc"));
        QCOMPARE(file.readString(user, QStringLiteral("jymm")), QStringLiteral("1"));
        QCOMPARE(rememberedLoginPassword(), QStringLiteral("abc"));

        WriteLoginMemory(Admin, QStringLiteral("abc"), false);
        QVERIFY(file.hasKey(user, QStringLiteral("user")));
        // With "?" as the fallback, an empty answer means a blank value was written over the old
        // one, not that the key is absent.
        QCOMPARE(file.readString(user, QStringLiteral("user"), QStringLiteral("?")), QString());
        QCOMPARE(file.readString(user, QStringLiteral("paas"), QStringLiteral("?")), QString());
        QCOMPARE(file.readString(user, QStringLiteral("jymm")), QStringLiteral("0"));
        QCOMPARE(rememberedLoginPassword(), QString());

        // A memory that no longer deciphers is no reason to refuse a start.
        ProfileFile(Settings::loginMemoryPath()).writeString(user, QStringLiteral("paas"), QStringLiteral("zz"));
        QCOMPARE(rememberedLoginPassword(), QString());
    }

    // Each row breaks one rule fewer than the row before it, so the message shows which check
    // comes first. An empty problem means the change is accepted.
    void passwordChangeChecksInOrder_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("problem");
        // clang-format off
        QTest::newRow("all wrong: old first")      << "X"   << ""    << "Y"   << "原密码输入错误";
        QTest::newRow("empty new before mismatch") << "OLD" << ""    << "Y"   << "密码不能为空";
        QTest::newRow("mismatch")                  << "OLD" << "NEW" << "NEX" << "确认密码不一致";
        QTest::newRow("fine")                      << "OLD" << "NEW" << "NEW" << "";
        // clang-format on
    }
    void passwordChangeChecksInOrder()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, confirmation);
        QFETCH(QString, problem);
        QCOMPARE(passwordChangeProblem(QStringLiteral("OLD"), old, fresh, confirmation), problem);
    }

    // Follows a whole change: read the current password, fold the entries, check them, store the
    // new one, then log in with it.
    void passwordChangeIsStoredEnciphered()
    {
        TestEnvironment env;
        QCOMPARE(passwordForChange(Admin), std::nullopt); // no row: nothing to change, nothing made
        QCOMPARE(operatorRows(Admin), 0);
        OperatorTable::addOperator(Admin, EncryptContent(QStringLiteral("old1")));
        QCOMPARE(passwordForChange(Admin), std::optional<QString>(QStringLiteral("OLD1")));

        // The leading blank and the trailing tab are dropped and the ASCII letters folded, while
        // the Chinese characters stay as they are.
        const QString typed = foldedPasswordEntry(QStringLiteral(" new密码x\t"));
        QCOMPARE(typed, QStringLiteral("NEW密码X"));
        // The old password passes despite its trailing blank because the entry is trimmed and
        // folded to OLD1 first. Dereferencing is allowed here since the comparison above has shown
        // that a value exists.
        QCOMPARE(passwordChangeProblem(*passwordForChange(Admin), foldedPasswordEntry(QStringLiteral("old1 ")),
                                       typed, typed),
                 QString());
        setLoginPassword(Admin, typed);
        const QString cipher = *OperatorTable::storedPassword(Admin);
        // No part of the new password may be readable in the row; the round trip below shows that
        // the Chinese characters survive enciphering too.
        QVERIFY(!cipher.contains(QStringLiteral("NEW")));
        QCOMPARE(DecryptContent(cipher), QStringLiteral("NEW密码X"));
        QVERIFY(loginPasswordMatches(QStringLiteral("new密码x"), storedLoginPassword(Admin)));
        // The change must update the existing row; adding another would make the count 2.
        QCOMPARE(operatorRows(Admin), 1);
    }

    void soundDataFileIsOpenedAndCounted()
    {
        TestEnvironment env;
        addContacts(3);
        // Closing the database and clearing the connection string leaves proveDataFile to set up
        // both itself; otherwise leftovers from the environment could satisfy the checks below.
        Database::close();
        currentSession().ConnectionString.clear();
        QCOMPARE(proveDataFile(), DataFileState::Ready);
        QVERIFY(Database::isOpen());
        // The count equals the three contacts added above, so this also relies on the copied data
        // file starting without contacts.
        QCOMPARE(currentSession().ContactCount, 3);
        QCOMPARE(ConnectionString::dataSource(currentSession().ConnectionString), env.dataFile());
        QVERIFY(currentSession().ConnectionString.endsWith(QStringLiteral("Jet OLEDB:Database Password=5820937")));
    }

    void missingDataFileCannotBeOpenedAndIsNotMade()
    {
        TestEnvironment env({.copyDataFile = false, .openDatabase = false});
        QCOMPARE(proveDataFile(), DataFileState::CannotOpen);
        QVERIFY(!Database::isOpen());
        // SQLite by default creates a missing file when it opens one, so the file's absence needs
        // its own check.
        QVERIFY(!QFileInfo::exists(env.dataFile()));
    }

    void lockedDataFileCannotBeOpened()
    {
        TestEnvironment env({.copyDataFile = true, .openDatabase = false});
        {
            // Another program in the middle of writing holds the file.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(env.dataFile());
            QVERIFY(other.open());
            QSqlQuery lock(other);
            // In SQLite's rollback journal mode an exclusive transaction keeps other connections
            // from reading as well as writing.
            QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QCOMPARE(proveDataFile(), DataFileState::CannotOpen);
            QVERIFY(!Database::isOpen());
            lock.exec(QStringLiteral("ROLLBACK"));
            // The query is finished before its connection closes, so no active statement holds on
            // to it.
            lock.finish();
            other.close();
        }
        // Qt wants no QSqlDatabase or QSqlQuery object left on a connection when it is removed,
        // which is why both live in the inner block.
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        // Once the lock is gone the same file is Ready, so the refusal was temporary and did no
        // harm to the data.
        QCOMPARE(proveDataFile(), DataFileState::Ready);
    }

    void damagedDataFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("garbage") << QByteArray(4096, 'x');
        // SQLite takes a file of zero bytes for a new, empty database, so a successful open alone
        // would not reveal this case.
        QTest::newRow("empty file") << QByteArray();
        // The length is given because the text contains a zero byte, where QByteArray would
        // otherwise stop. The 18 bytes are the 16 of SQLite's signature, one more, and the
        // literal's closing zero, well short of the 100-byte header.
        QTest::newRow("half a header") << QByteArray("SQLite format 3\0\x10", 18);
    }
    void damagedDataFiles()
    {
        QFETCH(QByteArray, content);
        TestEnvironment env({.copyDataFile = false, .openDatabase = false});
        QFile file(env.dataFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the buffered bytes, so the check sees the full content on disk.
        file.close();
        // These files exist and can be read, so the answer must be Damaged and not CannotOpen,
        // which stands for a missing or locked file.
        QCOMPARE(proveDataFile(), DataFileState::Damaged);
        QVERIFY(!Database::isOpen());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestLogin)
#include "test_login.moc"
