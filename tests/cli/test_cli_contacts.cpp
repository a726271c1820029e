// qinghe-cli contacts list: the main window's filter boxes as options, the
// same rule, the rows in the list's order.
#include "contacts/contact_import.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/ole_date.h"
#include "support/cli_process.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
struct CliBook : TestEnvironment {
    CliBook()
    {
        struct Person {
            const char16_t* name;
            const char16_t* company;
            const char16_t* mobile;
            const char16_t* group;
            int birthdayInDays; // from today, -1 for none
        };
        // clang-format off
        const Person people[] = {
            {u"王喆", u"青禾贸易",   u"13900000001", u"客户\\北京\\", 3},
            {u"李堃", u"青禾科技",   u"13800000002", u"客户\\",       -1},
            {u"张三", u"禾苗 公司",  u"13900000003", u"",             20},
            {u"𠮷野", u"远方物流",   u"15000000004", u"供应商\\",     -1},
        };
        // clang-format on
        for (const Person& p : people) {
            Contact c;
            ContactInput in;
            in.name = QString::fromUtf16(p.name);
            in.company = QString::fromUtf16(p.company);
            in.mobile = QString::fromUtf16(p.mobile);
            in.groupPath = QString::fromUtf16(p.group);
            if (p.birthdayInDays >= 0)
                in.birthday = OleDate::fromDate(clock.today().addDays(p.birthdayInDays).addYears(-30));
            fillContact(c, in, {});
            ContactTable::insert(c);
        }
        Database::close();
    }
    CliRun list(const QStringList& options) const
    {
        return runCli(QStringList{QStringLiteral("contacts"), QStringLiteral("list")} + options +
                      QStringList{QStringLiteral("--datafile"), dataFile()});
    }
};

QStringList names(const CliRun& run)
{
    QStringList out;
    for (const QString& line : run.lines)
        if (!line.startsWith(QStringLiteral("Count: ")))
            out << line.section(u'\t', 0, 0);
    return out;
}
} // namespace

class TestCliContacts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filtersAsTheWindowDoes_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("expected");
        const auto row = [](const char* name, QStringList options, QStringList expected) {
            QTest::newRow(name) << options << expected;
        };
        // clang-format off
        row("everyone",              {},                                    {"王喆", "李堃", "张三", "𠮷野"});
        row("name code of 喆",       {"--code", "wz"},                     {"王喆"});
        row("name code of 𠮷",       {"--code", "JY"},                     {"𠮷野"});
        row("name words",            {"--name", "堃"},                     {"李堃"});
        row("company code",          {"--company-code", "QH"},             {"王喆", "李堃"});
        row("company two words",     {"--company", "禾苗 公司"},            {"张三"});
        row("mobile",                {"--mobile", "139"},                  {"王喆", "张三"});
        row("group and below",       {"--group", "客户"},                  {"王喆", "李堃"});
        row("birthday within 7 days", {"--birthday-days", "7"},            {"王喆"});
        row("two boxes together",    {"--mobile", "139", "--code", "ZS"},  {"张三"});
        // clang-format on
    }
    void filtersAsTheWindowDoes()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, expected);
        CliBook env;
        const CliRun run = env.list(options);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(names(run), expected);
        QCOMPARE(run.lines.last(), QStringLiteral("Count: %1").arg(expected.size()));
    }

    void rowsCarryNumberCompanyAndGroup()
    {
        CliBook env;
        const CliRun run = env.list({QStringLiteral("--code"), QStringLiteral("WZ")});
        QCOMPARE(run.lines.first(), QStringLiteral("王喆\t13900000001\t青禾贸易\t客户\\北京\\"));
    }

    void badOptionsAreRefused_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("days not offered") << QStringList{"--birthday-days", "8"};
        QTest::newRow("silent days not offered") << QStringList{"--silent-days", "6"};
        QTest::newRow("code with digits") << QStringList{"--code", "Z3"};
        QTest::newRow("one box twice") << QStringList{"--code", "ZS", "--name", "张三"};
        QTest::newRow("empty group") << QStringList{"--group", "\\"};
    }
    void badOptionsAreRefused()
    {
        QFETCH(QStringList, options);
        CliBook env;
        const CliRun run = env.list(options);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(!run.err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliContacts)
#include "test_cli_contacts.moc"
