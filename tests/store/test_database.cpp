/*
 * Tests the database layer against real SQLite files: opening and closing, the delivered data
 * file, the schema script, LIKE patterns, transactions, the page cache and the wording of errors.
 * Tests that need a working database set up a TestEnvironment or open a copy of the delivered
 * file, then go through runQuery and queryValue, which use the one connection Database holds. That
 * connection is shared state, so cleanup closes it after each test. Failures are expected as
 * DataError, and two helpers turn that exception into a bool or a text to compare.
 */
#include "store/column_widths.h"
#include "store/data_error.h"
#include "store/database.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <set>

namespace {
// Every table the program and the synchronisation use.
const QStringList DeliveredTables = {
    QStringLiteral("KSMS_lxr"),    QStringLiteral("kcategory"),  QStringLiteral("KSMS_group"),
    QStringLiteral("ksmsgroup_c"), QStringLiteral("KSMS_F"),     QStringLiteral("KSMS_C"),
    QStringLiteral("sms_send"),    QStringLiteral("sms_chose"),  QStringLiteral("SMS_fzdr"),
    QStringLiteral("Ksmsconfig"),  QStringLiteral("kemploee"),   QStringLiteral("ksmsbz"),
    QStringLiteral("kbz"),         QStringLiteral("ksms_sendf"), QStringLiteral("ksms_sendc"),
    QStringLiteral("KTrademan"),   QStringLiteral("KCustomer"),  QStringLiteral("KCust"),
    QStringLiteral("KHy_cust"),    QStringLiteral("Hy_cust"),    QStringLiteral("Emploee")};

// SQLite ignores ASCII case in table names, so names are lowered before they are compared. Being a
// set, the result also ignores order and duplicates.
std::set<QString> lowerSet(const QStringList& names)
{
    std::set<QString> out;
    for (const QString& n : names)
        out.insert(n.toLower());
    return out;
}

// Only DataError counts as the expected failure. Another exception type passes through and fails
// the test.
bool throwsDataError(const std::function<void()>& run)
{
    try {
        run();
    } catch (const DataError&) {
        return true;
    }
    return false;
}

// The text the error box would show, or "(no error)".
QString dataErrorText(const std::function<void()>& run)
{
    // The fallback text starts with none of the expected wordings, so a statement that wrongly
    // succeeds fails the caller's startsWith check.
    try {
        run();
    } catch (const DataError& e) {
        return e.text();
    }
    return QStringLiteral("(no error)");
}

// The closing \r separates the operator's words from the engine's text, so tests check the start
// against this and look for the engine's detail with contains.
const QString MissingTableWords =
    QStringLiteral("数据文件缺少程序需要的表或栏目，可能不是本软件的数据文件或已损坏，请从备份恢复数据\r");
} // namespace

class TestDatabase : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also after a failed one, so
    // no connection is carried into the next test.
    void cleanup() { Database::close(); }

    void openNeverCreatesAMissingFile()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("zaveve.mdb"));
        QString error;
        // SQLite by default creates a file that does not exist, which would leave the operator
        // with an empty database in place of an error. The message must name the path.
        QVERIFY(!Database::open(missing, &error));
        QVERIFY(error.contains(missing));
        QVERIFY(!Database::isOpen());
        QVERIFY(!QFile::exists(missing));

        const QString inMissingFolder = dir.filePath(QStringLiteral("gone/zaveve.mdb"));
        // The error argument may be left out. A missing folder must not be created either.
        QVERIFY(!Database::open(inMissingFolder));
        QVERIFY(!QDir(dir.filePath(QStringLiteral("gone"))).exists());
    }

    void garbageFileFailsAtTheFirstQuery()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zaveve.mdb"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray junk;
        // The bytes start 11, 48, 85, which is not the header of an SQLite file. As 37 is odd, the
        // pattern runs through all 256 byte values before it repeats.
        for (int i = 0; i < 4096; ++i)
            junk += char((i * 37 + 11) & 0xFF);
        f.write(junk);
        f.close();

        // Opening succeeds because SQLite does not read the file's header until a statement needs
        // it. Callers therefore can't take a successful open as proof of a usable file.
        QVERIFY(Database::open(path));
        QVERIFY(throwsDataError([] { queryValue(QStringLiteral("SELECT COUNT(*) FROM KSMS_lxr")); }));
        // The damaged file is left as it was for the restore to deal with.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), junk);
    }

    void deliveredFileHoldsEveryTableAndOnlyTheStarterPhrases()
    {
        const QString delivered = TestEnvironment::deliveredDataFile();
        QVERIFY2(QFile::exists(delivered), qPrintable(delivered));
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("zaveve.mdb"));
        // Work on a copy, so that the delivered file itself is never opened by the test.
        QVERIFY(QFile::copy(delivered, copy));
        QVERIFY(Database::open(copy));

        QStringList present;
        // In LIKE an underscore stands for any one character, so it is escaped here. The condition
        // leaves out SQLite's internal tables, such as sqlite_sequence.
        QSqlQuery q = runQuery(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
        while (q.next())
            present << q.value(0).toString();

        // Every table the script creates, and every table the program needs.
        QStringList scripted;
        // The name must follow CREATE TABLE directly. With IF NOT EXISTS in the script this would
        // capture "IF" instead.
        const QRegularExpression create(QStringLiteral("CREATE TABLE\\s+(\\w+)"));
        for (auto it = create.globalMatch(Database::schemaScript()); it.hasNext();)
            scripted << it.next().captured(1);
        // Equality works both ways: a table missing from the file fails, and so does one the
        // script does not create.
        QCOMPARE(lowerSet(present), lowerSet(scripted));
        for (const QString& table : DeliveredTables)
            QVERIFY2(lowerSet(present).count(table.toLower()), qPrintable(table));

        // The starter set of common phrases is the only thing written in advance.
        for (const QString& table : present)
            if (table.toLower() != QStringLiteral("ksmsbz"))
                QCOMPARE(queryValue(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt(), 0);
        // This counts the literal statement text, so each phrase in the script needs its own
        // INSERT written exactly this way. A statement with several value rows would count once
        // and fail the comparison with the phrases read below.
        const int scriptedPhrases =
            int(Database::schemaScript().count(QStringLiteral("INSERT INTO ksmsbz (fl, content) VALUES")));
        QVERIFY(scriptedPhrases >= 20);
        QSet<QString> categories;
        QSet<QString> contents;
        QSqlQuery phrases = runQuery(QStringLiteral("SELECT fl, content FROM ksmsbz"));
        while (phrases.next()) {
            const QString content = phrases.value(1).toString();
            // Each fits one SMS with room for a signature.
            QVERIFY2(!content.trimmed().isEmpty() && content.size() <= 70, qPrintable(content));
            QVERIFY2(!contents.contains(content), qPrintable(content));
            contents.insert(content);
            categories.insert(phrases.value(0).toString());
        }
        QCOMPARE(int(contents.size()), scriptedPhrases);
        for (const char16_t* category : {u"春节", u"中秋", u"生日", u"通知"})
            QVERIFY(categories.contains(QString::fromUtf16(category)));
    }

    void tableAndColumnNamesIgnoreCase()
    {
        TestEnvironment env;
        runQuery(QStringLiteral("INSERT INTO KSMS_F (USERNAME, rcv_number) VALUES (?, ?)"),
                 {QStringLiteral("op"), QStringLiteral("13812345678")});
        QCOMPARE(queryValue(QStringLiteral("SELECT username FROM ksms_f WHERE RCV_NUMBER = ?"),
                            {QStringLiteral("13812345678")})
                     .toString(),
                 QStringLiteral("op"));
        runQuery(QStringLiteral("INSERT INTO kEmploee (emp_name) VALUES ('a')"));
        QCOMPARE(queryValue(QStringLiteral("SELECT COUNT(*) FROM KEMPLOEE")).toInt(), 1);
    }

    void likePrefixPatternMatchesWildcardsLiterally_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("matches");

        // The four texts differ only in the middle character, so a wildcard that is not escaped
        // shows at once: "A_%" taken as a plain pattern would match all of them.
        const QStringList all = {QStringLiteral("A%B"), QStringLiteral("A\\B"), QStringLiteral("AXB"),
                                 QStringLiteral("A_B")};
        // clang-format off
        QTest::newRow("percent")           << "A%"  << "A\\%%"   << QStringList{QStringLiteral("A%B")};
        QTest::newRow("underscore")        << "A_"  << "A\\_%"   << QStringList{QStringLiteral("A_B")};
        QTest::newRow("backslash")         << "A\\" << "A\\\\%" << QStringList{QStringLiteral("A\\B")};
        QTest::newRow("plain prefix")      << "AX"  << "AX%"    << QStringList{QStringLiteral("AXB")};
        // LIKE in SQLite ignores the case of ASCII letters, so "ax" finds AXB although the pattern
        // keeps its lower case.
        QTest::newRow("letter case")       << "ax"  << "ax%"    << QStringList{QStringLiteral("AXB")};
        QTest::newRow("empty matches all") << ""    << "%"      << all;
        // clang-format on
    }
    void likePrefixPatternMatchesWildcardsLiterally()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QFETCH(QStringList, matches);
        QCOMPARE(likePrefixPattern(typed), pattern);

        TestEnvironment env;
        for (const char* zjm : {"A%B", "A_B", "AXB", "A\\B"})
            runQuery(QStringLiteral("INSERT INTO kcategory (Zjm) VALUES (?)"), {QString::fromLatin1(zjm)});
        // SQLite's LIKE has no escape character unless the condition names one, so the pattern and
        // likePrefixCondition only work as a pair and are tested together.
        QSqlQuery q =
            runQuery(QStringLiteral("SELECT Zjm FROM kcategory WHERE ") +
                         SqlDialect::likePrefixCondition(QStringLiteral("Zjm")) + QStringLiteral(" ORDER BY Zjm"),
                     {likePrefixPattern(typed)});
        QStringList found;
        while (q.next())
            found << q.value(0).toString();
        matches.sort();
        QCOMPARE(found, matches);
    }

    void opensAPathWithCharactersThatMeanSomethingInAnAddress()
    {
        QTemporaryDir dir;
        // In a file address # starts a fragment, ? starts options such as mode=ro, and %20 stands
        // for a blank. Here they are all plain parts of a folder name.
        const QString folder = dir.filePath(QStringLiteral("青禾 #1?mode=ro&x%20"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/zaveve.mdb");
        QVERIFY(QFile::copy(TestEnvironment::deliveredDataFile(), path));
        QString error;
        QVERIFY2(Database::open(path, &error), qPrintable(error));
        runQuery(QStringLiteral("INSERT INTO ksmsbz (fl, content) VALUES (?, ?)"),
                 {QStringLiteral("节日"), QStringLiteral("新年快乐")});
        // Reopening shows that the row was stored in the file and not just held by the first
        // connection.
        Database::close();
        QVERIFY(Database::open(path));
        QCOMPARE(queryValue(QStringLiteral("SELECT content FROM ksmsbz WHERE fl = ?"), {QStringLiteral("节日")})
                     .toString(),
                 QStringLiteral("新年快乐"));
    }

    void transactionRollsBackUnlessCommitted()
    {
        TestEnvironment env;
        {
            // The scope ends without commit, so the destructor must undo the insert.
            Transaction t;
            runQuery(QStringLiteral("INSERT INTO ksmsbz (fl) VALUES ('lost')"));
        }
        {
            Transaction t;
            runQuery(QStringLiteral("INSERT INTO ksmsbz (fl) VALUES ('kept')"));
            t.commit();
        }
        // The table already holds the starter phrases, hence the filter on the two test values.
        // Had the rollback failed, the result would hold both names.
        QCOMPARE(queryValue(QStringLiteral("SELECT group_concat(fl) FROM ksmsbz WHERE fl IN ('lost', 'kept')"))
                     .toString(),
                 QStringLiteral("kept"));
    }

    void pageCacheGrowsForABatchOnly()
    {
        TestEnvironment env;
        const QVariant before = queryValue(QStringLiteral("PRAGMA cache_size"));
        {
            const SqlDialect::BulkWriteCache cache(64);
            // A negative cache_size is an amount in KiB rather than a number of pages, so 64 MB
            // reads back as -65536.
            QCOMPARE(queryValue(QStringLiteral("PRAGMA cache_size")).toLongLong(), -64 * 1024);
        }
        // Leaving the scope must put back the exact earlier setting, whichever unit it was in.
        QCOMPARE(queryValue(QStringLiteral("PRAGMA cache_size")), before);
    }

    // The operator reads what went wrong in their words; the engine's text
    // follows for whoever helps them.
    void badStatementsThrowDataError()
    {
        TestEnvironment env;
        const QString column = dataErrorText([] { runQuery(QStringLiteral("SELECT nosuchcolumn FROM kbz")); });
        QVERIFY2(column.startsWith(MissingTableWords) && column.contains(QStringLiteral("nosuchcolumn")),
                 qPrintable(column));
        const QString table = dataErrorText([] { runQuery(QStringLiteral("SELECT * FROM nosuchtable")); });
        QVERIFY2(table.startsWith(MissingTableWords) && table.contains(QStringLiteral("nosuchtable")),
                 qPrintable(table));
        // The environment's data file already exists, and createDataFile must refuse it instead of
        // writing over it.
        QVERIFY(throwsDataError([&] { Database::createDataFile(env.dataFile()); }));
    }

    void writeToADeletedDataFileIsToldAsSuch()
    {
        TestEnvironment env;
        // This first insert shows that writing worked, so the later failure can only come from
        // removing the file.
        runQuery(QStringLiteral("INSERT INTO kbz (Bzyy) VALUES ('before')"));
        QVERIFY(QFile::remove(env.dataFile()));
        const QString text =
            dataErrorText([] { runQuery(QStringLiteral("INSERT INTO kbz (Bzyy) VALUES ('after')")); });
        QVERIFY2(text.startsWith(QStringLiteral("数据文件无法写入，请检查文件是否被删除或只读\r")),
                 qPrintable(text));
        // SQLite reports a database file removed under an open connection as readonly, which is
        // why the operator's wording names both causes.
        QVERIFY2(text.contains(QStringLiteral("readonly")), qPrintable(text));
    }

    // The boxes take their limits from the width list; it must say what the
    // data file declares, column for column.
    void widthListFollowsTheSchema()
    {
        const QRegularExpression table(QStringLiteral("^CREATE TABLE (\\w+)"));
        // Takes only indented TEXT columns whose comment begins with a number. Under a table T,
        // the line "  Abc TEXT, -- 20" becomes "T.Abc 20"; a column without such a number is
        // skipped.
        const QRegularExpression textColumn(QStringLiteral("^\\s+\"?(\\w+)\"?\\s+TEXT,?\\s*--\\s*(\\d+)"));
        QStringList declared;
        // Holds the table name from the last CREATE TABLE line, since the column lines below it
        // don't repeat it.
        QString current;
        for (const QString& line : Database::schemaScript().split(u'\n')) {
            if (const auto m = table.match(line); m.hasMatch())
                current = m.captured(1);
            else if (const auto m = textColumn.match(line); m.hasMatch())
                declared << current + u'.' + m.captured(1) + u' ' + m.captured(2);
        }
        QStringList listed;
        // Each name is built from pointer and length, so it need not end in a zero character.
        for (const TextColumnWidth& c : TextColumnWidths)
            listed << QString::fromLatin1(c.table.data(), c.table.size()) + u'.' +
                          QString::fromLatin1(c.column.data(), c.column.size()) + u' ' + QString::number(c.width);
        // Without this lower bound, a pattern that stopped matching could leave two empty lists
        // that compare as equal.
        QVERIFY(declared.size() > 50);
        // The lists are compared in order and with letter case, so a new column must go into the
        // width list at the same place as in the schema.
        QCOMPARE(listed, declared);
    }

    void lockedFileGivesAnErrorInsteadOfHanging()
    {
        TestEnvironment env;
        // A second connection needs its own name, because adding one under the default name would
        // replace the default connection.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(env.dataFile());
        QVERIFY(other.open());
        {
            QSqlQuery lock(other);
            // An exclusive transaction keeps other connections from reading as well as writing, so
            // even the SELECT below must fail.
            QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            const QString text = dataErrorText([] { queryValue(QStringLiteral("SELECT COUNT(*) FROM kbz")); });
            QVERIFY2(text.startsWith(QStringLiteral("数据文件正被其他程序使用，请关闭该程序后再试\r")),
                     qPrintable(text));
            QVERIFY(!Database::isAccessible(100));
            // Once the lock is released the same check must succeed, which shows that the refusal
            // did not damage the program's own connection.
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
            QVERIFY(Database::isAccessible(100));
        }
        other.close();
        // Assigning an empty handle drops the last reference. removeDatabase warns that the
        // connection is still in use if one remains.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QCOMPARE(queryValue(QStringLiteral("SELECT COUNT(*) FROM kbz")).toInt(), 0);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
