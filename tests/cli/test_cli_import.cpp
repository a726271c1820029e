// qinghe-cli import: the staged rows as JSON lines, the group question as a
// refusal, the merge with its figures, into a chosen group or the file's.
#include "store/contact_table.h"
#include "store/database.h"
#include "store/group_table.h"
#include "support/cli_process.h"
#include "support/test_environment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// The path is built from the source directory, so the fixtures are found whatever directory the
// test is started in.
QString fixture(const QString& name)
{
    return TestEnvironment::sourceDir() + QStringLiteral("/tests/fixtures/import/") + name;
}

// The constructor fills the book in this process and then closes it, because each command opens
// the same data file itself. A test that wants to look at the result has to open the file again.
struct CliBook : TestEnvironment {
    CliBook()
    {
        GroupTable::insert(QStringLiteral("客户"), QStringLiteral("001"), QString());
        // The code 001001 extends 001, which puts VIP below 客户; the path is therefore 客户\VIP\.
        GroupTable::insert(QStringLiteral("VIP"), QStringLiteral("001001"), QString());
        Database::close();
    }
    // No operator is passed here. That is enough for --stage, while a merge without one ends in
    // exit code 2, so the merging tests go through importAs.
    CliRun import(const QString& file, const QStringList& extra = {}) const
    {
        return runCli(QStringList{QStringLiteral("import"), fixture(file), QStringLiteral("--datafile"), dataFile()} +
                      extra);
    }
    CliRun importAs(const QString& file, const QStringList& extra = {}) const
    {
        return import(file, QStringList{QStringLiteral("--operator"), QStringLiteral("管理员")} + extra);
    }
};
} // namespace

// Each test builds its own CliBook, so no rows carry over from one test to the next. Exit code 1
// stands for an import that was refused and 2 for a command line that was wrong.
class TestCliImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stagePrintsTheRowsTheWindowShows()
    {
        CliBook env;
        const CliRun run = env.import(QStringLiteral("contacts.xlsx"), {QStringLiteral("--stage")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines.size(), 4);
        const QStringList keys = {"lxr", "company", "tel", "zj", "bm", "zw", "bz", "fz",
                                  "sjb", "QQ", "MSN", "other", "fax", "address", "email"};
        QStringList names;
        for (const QString& line : run.lines) {
            const QJsonObject row = QJsonDocument::fromJson(line.toUtf8()).object();
            // With the count fixed at 15, an extra key fails here even if the known ones are in
            // order.
            QCOMPARE(row.size(), keys.size());
            // The keys stand in their fixed order.
            QStringList order;
            // QJsonObject does not keep the order of the text, so the positions are taken from the
            // raw line. The quotes and the colon are part of the search, so that a value with the
            // same letters is not taken for the key.
            for (const QString& key : keys)
                order.append(QString::number(line.indexOf(u'"' + key + QStringLiteral("\":"))));
            QStringList sorted = order;
            // The positions are held as strings and must be compared as numbers: as text, "10"
            // would come before "9".
            std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
            QCOMPARE(order, sorted);
            names.append(row.value(QStringLiteral("lxr")).toString());
        }
        // The names were gathered line by line, so this also fixes the order of the rows.
        QCOMPARE(names, (QStringList{"张三", "李四", "王五", "Tom Lee"}));
        const QJsonObject first = QJsonDocument::fromJson(run.lines.first().toUtf8()).object();
        QCOMPARE(first.value(QStringLiteral("tel")).toString(), QStringLiteral("13912345678"));
        QCOMPARE(first.value(QStringLiteral("fz")).toString(), QStringLiteral("总部\\销售部\\华东\\"));
        QCOMPARE(first.value(QStringLiteral("MSN")).toString(), QString());
    }

    void groupQuestionThenTheMerge()
    {
        CliBook env;
        // Neither --with-groups nor --group is given, so the question stays unanswered and the run
        // has to stop.
        const CliRun asked = env.importAs(QStringLiteral("contacts.xls"));
        QCOMPARE(asked.exitCode, 1);
        QVERIFY2(asked.err.contains(QStringLiteral("通讯录文件中含有分组信息")), qPrintable(asked.err));

        const CliRun merged = env.importAs(QStringLiteral("contacts.xls"), {QStringLiteral("--with-groups")});
        QCOMPARE(merged.exitCode, 0);
        // Four added rows also show that the refused run stored nothing; rows already in the book
        // would be counted as skipped.
        QCOMPARE(merged.lines, (QStringList{"Added: 4", "Updated: 0", "Skipped: 0", "GroupsCreated: 3"}));
        const CliRun again = env.importAs(QStringLiteral("contacts.xls"), {QStringLiteral("--with-groups")});
        QCOMPARE(again.lines, (QStringList{"Added: 0", "Updated: 0", "Skipped: 4", "GroupsCreated: 0"}));
    }

    void intoAChosenGroup()
    {
        CliBook env;
        // An unknown group is refused, not created on the way.
        const CliRun missing = env.importAs(QStringLiteral("android.vcf"), {QStringLiteral("--group"), QStringLiteral("无此组")});
        QCOMPARE(missing.exitCode, 1);
        // The group is typed as vip but stored as VIP; the contacts must carry the spelling of the
        // group table, with the closing backslash.
        const CliRun run = env.importAs(QStringLiteral("android.vcf"), {QStringLiteral("--group"), QStringLiteral("客户\\vip")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines.first(), QStringLiteral("Added: 2"));
        QVERIFY(Database::open(env.dataFile()));
        // CliBook puts no contacts in, so every row here comes from the import.
        for (const Contact& c : ContactTable::all())
            QCOMPARE(c.groupPath, QStringLiteral("客户\\VIP\\"));
    }

    void unreadableFileAndBadUsage()
    {
        CliBook env;
        const CliRun bad = env.importAs(QStringLiteral("zip_bomb.xlsx") + u'x');
        QCOMPARE(bad.exitCode, 1);
        QVERIFY(bad.err.contains(QStringLiteral("无法打开文件")));
        QCOMPARE(env.import(QStringLiteral("contacts.xls")).exitCode, 2); // merging needs --operator
        // A chosen group and the groups of the file exclude each other, which counts as bad usage
        // and not as a refused import.
        QCOMPARE(env.importAs(QStringLiteral("contacts.xls"), {"--group", "客户", "--with-groups"}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestCliImport)
#include "test_cli_import.moc"
