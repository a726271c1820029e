/*
 * Runs the sms history command as a separate process against a freshly filled data file and
 * compares its output line by line. CliHistory stores six sendings through record() and closes the
 * database, then history() builds the command line for one fixed operator. The data-driven tests
 * append their own options to that line and check the rows listed, or the exit code and the single
 * error line. The expected rows are shared constants in the command's own tab-separated layout, so
 * a change of columns or escaping has to be made there.
 */
#include "store/database.h"
#include "store/sent_message_record.h"
#include "support/cli_process.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
void record(const char* time, const QString& text, const QStringList& numbers,
            const QString& operatorName = QStringLiteral("张三"))
{
    // The number and name shown in the history row are set here apart from the recipients. An
    // empty list would leave firstNumber empty, because value(0) does not fail past the end.
    SentMessageRecord r;
    r.time = QDateTime::fromString(QString::fromLatin1(time), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    r.operatorName = operatorName;
    r.firstNumber = numbers.value(0);
    r.firstName = QStringLiteral("王五 青禾公司");
    r.text = text;
    for (const QString& n : numbers)
        r.recipients.push_back({n, QString()});
    r.stampContacts = true;
    recordSentMessage(r);
}

// A data file with a few weeks of sendings.
struct CliHistory : TestEnvironment {
    CliHistory()
    {
        // Two recipients and a text with a carriage return and a tab, so this record covers both
        // the count column and the escaping.
        record("2026-12-14 09:30:05", QStringLiteral("青禾张三\r明天开会\tA厅"), {"13800000001", "13800000002"});
        // Midnight exactly: the first instant of a Monday, which belongs to the week and day it
        // opens and not to the one before.
        record("2026-12-07 00:00:00", QStringLiteral("Happy birthday"), {"13800000002"});
        record("2026-12-01 08:00:00", QStringLiteral("月初"), {"13800000001"});
        // One second before December, the counterpart to the record on the first of the month.
        record("2026-11-30 23:59:59", QStringLiteral("上月最后一条"), {"13800000001"});
        // A sending to a mail address. It falls within this month and holds the keyword, yet no
        // expected list contains it.
        record("2026-12-10 10:00:00", QStringLiteral("birthday by mail"), {"a@example.cn"});
        // Stored under a second operator, so a listing that ignored --operator would show one row
        // too many.
        record("2026-12-10 11:00:00", QStringLiteral("another operator's birthday"), {"13800000001"},
               QStringLiteral("李四"));
        // The command opens the same file from its own process, so the test's connection is closed
        // first.
        Database::close();
    }
    // The caller's options come last, which lets a row give --datafile a second time.
    QStringList history(const QStringList& options) const
    {
        return QStringList{QStringLiteral("sms"),        QStringLiteral("history"),
                           QStringLiteral("--datafile"), dataFile(),
                           QStringLiteral("--operator"), QStringLiteral("张三")} +
               options;
    }
};

// Columns are time, recipient count, first number, first name and text. The doubled backslashes
// stand for a printed backslash and letter: a raw tab would add a column and a raw return would
// break the row.
const QString Newest =
    QStringLiteral("2026-12-14 09:30:05\t2\t13800000001\t王五 青禾公司\t青禾张三\\r明天开会\\tA厅");
const QString Birthday = QStringLiteral("2026-12-07 00:00:00\t1\t13800000002\t王五 青禾公司\tHappy birthday");
const QString FirstOfMonth = QStringLiteral("2026-12-01 08:00:00\t1\t13800000001\t王五 青禾公司\t月初");
const QString LastMonth = QStringLiteral("2026-11-30 23:59:59\t1\t13800000001\t王五 青禾公司\t上月最后一条");
} // namespace

class TestCliSmsHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsTheSameRowsAsTheWindow_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("lines");
        // clang-format off
        QTest::newRow("this month")           << QStringList{"--period", "本月", "--as-of", "2026-12-14"}
                                              << QStringList{Newest, Birthday, FirstOfMonth};
        QTest::newRow("last month")           << QStringList{"--period", "上月", "--as-of", "2026-12-14"}
                                              << QStringList{LastMonth};
        // 13 December 2026 is a Sunday, still in the week that began on Monday the 7th. Last week
        // is therefore 30 November to 6 December, and the record at midnight on the 7th stays out.
        QTest::newRow("last week on Sunday")  << QStringList{"--period", "上周", "--as-of", "2026-12-13"}
                                              << QStringList{FirstOfMonth, LastMonth};
        QTest::newRow("days, inclusive")      << QStringList{"--from", "2026-11-30", "--to", "2026-12-07"}
                                              << QStringList{Birthday, FirstOfMonth, LastMonth};
        // With no period given, the range reaches back from the 14th at least to midnight on the
        // 7th, but not to the 1st.
        QTest::newRow("opening range")        << QStringList{"--as-of", "2026-12-14"}
                                              << QStringList{Newest, Birthday};
        // The blanks around the keyword have to be dropped, since the stored text ends right after
        // the word and would not match with them.
        QTest::newRow("lower-case keyword")   << QStringList{"--period", "本年", "--as-of", "2026-12-14",
                                                             "--keyword", " birthday "}
                                              << QStringList{Birthday};
        // This number is the second recipient of the newest sending, so the search must cover all
        // recipients. The rows shrink to time and text.
        QTest::newRow("a number's history")   << QStringList{"--number", "13800000002"}
                                              << QStringList{QStringLiteral("2026-12-14 09:30:05\t青禾张三\\r明天开会\\tA厅"),
                                                             QStringLiteral("2026-12-07 00:00:00\tHappy birthday")};
        // clang-format on
    }
    void listsTheSameRowsAsTheWindow()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, lines);
        CliHistory env;
        const CliRun r = runCli(env.history(options));
        // The error text is compared first, so a failing run shows its message instead of a bare
        // exit code.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.lines, lines);
    }

    void refusesWhatItCannotMeanExactly_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        // clang-format off
        QTest::newRow("custom is no period")   << QStringList{"--period", "自定义"}                         << 2;
        QTest::newRow("unknown period")        << QStringList{"--period", "明年"}                           << 2;
        QTest::newRow("period and days")       << QStringList{"--period", "本月", "--from", "2026-12-01"}   << 2;
        QTest::newRow("from without to")       << QStringList{"--from", "2026-12-01"}                       << 2;
        QTest::newRow("reversed days")         << QStringList{"--from", "2026-12-02", "--to", "2026-12-01"} << 2;
        QTest::newRow("not a day")             << QStringList{"--as-of", "14.12.2026"}                      << 2;
        QTest::newRow("number with keyword")   << QStringList{"--number", "13800000001", "--keyword", "a"}  << 2;
        QTest::newRow("no such data file")     << QStringList{"--datafile", "/nonexistent/zaveve.mdb"}      << 1;
        // clang-format on
    }
    void refusesWhatItCannotMeanExactly()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        CliHistory env;
        const CliRun r = runCli(env.history(options));
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(r.lines.isEmpty());
        // One newline means one line of error, with no usage text after it.
        QCOMPARE(r.err.count(u'\n'), 1);
    }

    void theOperatorIsRequired()
    {
        CliHistory env;
        // Spelled out by hand because history() would add the operator.
        const CliRun r = runCli(
            {QStringLiteral("sms"), QStringLiteral("history"), QStringLiteral("--datafile"), env.dataFile()});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains(QStringLiteral("--operator")));
    }
};

QTEST_GUILESS_MAIN(TestCliSmsHistory)
#include "test_cli_sms_history.moc"
