// qinghe-cli sms birthdays: the day's birthdays greeted with a phrase of the
// category, each number once a day, against the local gateway.
#include "sms/account_record.h"
#include "sms/gateway_account.h"
#include "store/contact_table.h"
#include "store/content_cipher.h"
#include "store/database.h"
#include "store/ole_date.h"
#include "store/phrase_table.h"
#include "support/cli_process.h"
#include "support/gateway_sim.h"
#include "support/test_environment.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString Account = u"13800138000"_s;
const QString Category = u"测试祝福"_s;

// The extra arguments come after the standard ones. The test of an unknown category relies on
// this: it gives --phrase-category a second time, and the later value counts.
CliRun birthdays(const TestEnvironment& env, const GatewaySim& sim, const QStringList& extra = {})
{
    QStringList arguments{u"sms"_s,       u"birthdays"_s,      u"--phrase-category"_s, Category,
                          u"--operator"_s, u"操作员"_s,         u"--signature"_s,       u"青禾"_s,
                          u"--sender"_s,   QString(),          u"--datafile"_s,        env.dataFile(),
                          u"--host"_s,     u"127.0.0.1"_s,     u"--port"_s,            QString::number(sim.port())};
    return runCli(arguments + extra, {}, env.programDir());
}

// Born in 1990 on the day that lies so many days from the real today (the
// command runs on the machine's clock).
qint64 addContact(const QString& name, const QString& mobile, int daysFromToday)
{
    Contact c;
    c.name = name;
    c.mobile = mobile;
    const QDate day = QDate::currentDate().addDays(daysFromToday);
    // The cap at 28 keeps the date valid, since 1990 has no 29 February. It would also move a
    // birthday: on the 28th, one meant for tomorrow, the 29th, would fall on today. The tests
    // therefore skip days after the 27th, when today and tomorrow are at most the 28th.
    c.birthday = OleDate::fromDate(QDate(1990, day.month(), std::min(day.day(), 28)));
    return ContactTable::insert(c);
}

QStringList texts(const GatewaySim& sim)
{
    QStringList out;
    for (const GatewaySim::Sent& s : sim.outbox())
        out << s.number + u' ' + s.text;
    // Sorted, so the comparison does not depend on the order in which the messages went out.
    out.sort();
    return out;
}
} // namespace

// The contacts get birthdays relative to the current day, and the same command is run several
// times on one data file. Each run must know from the data file whom an earlier one has greeted,
// so the order of the runs within a test matters.
class TestCliSmsBirthdays : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void greetsTodayOnceADay()
    {
        if (QDate::currentDate().day() > 27)
            QSKIP("the fixture's birthdays stay clear of month ends");
        TestEnvironment env;
        GatewaySim sim(env.programDir());
        QVERIFY2(sim.port() != 0, qPrintable(sim.startOutput));
        QVERIFY(sim.registerAccount(Account, u"SECRET1"_s).Succeeded);
        AccountValues values = loadAccountRecord();
        recordLocalAccount(values, Account, u"SECRET1"_s);
        // The placeholder {姓名} is replaced by the name of each contact, so one phrase gives a
        // different text for everyone.
        PhraseTable::insert({0, Category, u"{姓名}，生日快乐！"_s});
        addContact(u"王小明"_s, u"13900000001"_s, 0);
        // The blank before the number must be dropped; otherwise this contact and the next would
        // count as two numbers.
        addContact(u"欧阳娜娜"_s, u" 13900000002"_s, 0);
        addContact(u"同号"_s, u"13900000002"_s, 0); // the same number once
        // The entry is no mobile number, so the contact is left out without a line and without
        // being counted.
        addContact(u"无手机"_s, u"无"_s, 0);
        addContact(u"明天"_s, u"13900000003"_s, 1);
        Database::close();

        // A dry run names who would get what, and sends nothing.
        CliRun r = birthdays(env, sim, {u"--dry-run"_s});
        QCOMPARE(r.exitCode, 0);
        // The text is shown with the signature before the phrase, and the line break between them
        // is printed as a backslash and an r, which keeps every recipient on one line.
        QCOMPARE(r.lines, (QStringList{u"13900000001\t王小明\t青禾\\r王小明，生日快乐！"_s,
                                       u"13900000002\t欧阳娜娜\t青禾\\r欧阳娜娜，生日快乐！"_s,
                                       u"Recipients: 2"_s, u"AlreadyGreeted: 0"_s, u"SkippedOptOut: 0"_s}));
        QVERIFY(sim.outbox().empty());

        r = birthdays(env, sim);
        QCOMPARE(r.exitCode, 0);
        // AlreadyGreeted is still 0, so the dry run has not marked anyone as greeted. Two messages
        // at 0.1 take the balance from 100 to 99.8.
        QCOMPARE(r.lines, (QStringList{u"Recipients: 2"_s, u"AlreadyGreeted: 0"_s, u"SkippedOptOut: 0"_s,
                                       u"Sent: 2"_s, u"Unsent: 0"_s, u"Charge: 0.2"_s, u"Balance: 99.8"_s}));
        // What arrives has real line breaks and one more closing line that the dry run did not
        // show.
        const QStringList sent = {u"13900000001 青禾\r王小明，生日快乐！\r自青禾短信通"_s,
                                  u"13900000002 青禾\r欧阳娜娜，生日快乐！\r自青禾短信通"_s};
        QCOMPARE(texts(sim), sent);

        // The second run of the day sends nothing to the same numbers; a
        // wider range greets the one of tomorrow only.
        r = birthdays(env, sim);
        QCOMPARE(r.exitCode, 0);
        // Having nobody left to greet is no failure: the exit code is 0, and the lines about
        // sending are missing.
        QCOMPARE(r.lines, (QStringList{u"Recipients: 0"_s, u"AlreadyGreeted: 2"_s, u"SkippedOptOut: 0"_s}));
        r = birthdays(env, sim, {u"--days"_s, u"1"_s});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.lines.contains(u"Sent: 1"_s));
        // Two messages from the first run and one from this run; those of today were not greeted
        // again.
        QCOMPARE(int(sim.outbox().size()), 3);

        QVERIFY(Database::open(env.dataFile()));
        // A run that sends leaves one row, however many it greets. The first run and the one with
        // --days make two; the dry run and the run without recipients leave none.
        QCOMPARE(queryValue(u"SELECT COUNT(*) FROM KSMS_F"_s).toInt(), 2);
        // The content is stored encrypted and as the phrase stood before the names were filled in,
        // with the signature in front.
        QCOMPARE(DecryptContent(queryValue(u"SELECT CONTENT FROM KSMS_F ORDER BY sauto"_s).toString()),
                 u"青禾\r{姓名}，生日快乐！"_s);
    }

    // A refusal part-way: the greeted are known, the next run tries only the rest.
    void refusedRunSendsTheRestNextTime()
    {
        if (QDate::currentDate().day() > 27)
            QSKIP("the fixture's birthdays stay clear of month ends");
        TestEnvironment env;
        // The grant pays for exactly one message at 0.1, so the gateway refuses the second.
        GatewaySim sim(env.programDir(), {u"--grant"_s, u"0.1"_s});
        QVERIFY(sim.registerAccount(Account, u"SECRET1"_s).Succeeded);
        AccountValues values = loadAccountRecord();
        recordLocalAccount(values, Account, u"SECRET1"_s);
        // The balance last read says 100; the gateway has 0.1 left by now.
        AccountRecord::setBalanceText(u"100"_s);
        // By the recorded figures two messages cost 0.2 out of 100, so the program has no reason
        // of its own to stop and the refusal comes from the gateway in the middle of the run.
        AccountRecord::setPriceText(u"0.1"_s);
        PhraseTable::insert({0, Category, u"{姓名}生日快乐"_s});
        addContact(u"甲"_s, u"13900000001"_s, 0);
        addContact(u"乙"_s, u"13900000002"_s, 0);
        Database::close();

        CliRun r = birthdays(env, sim);
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.lines.contains(u"Sent: 1"_s));
        QVERIFY(r.lines.contains(u"Unsent: 1"_s));
        // The error text repeats both counts, one sent and one not, so it can be understood
        // without the other lines.
        QVERIFY2(r.lines.last().startsWith(u"ErrorText: 已发送1条，未发送1条"_s), qPrintable(r.out));
        QCOMPARE(int(sim.outbox().size()), 1);
        r = birthdays(env, sim, {u"--dry-run"_s});
        QVERIFY(r.lines.contains(u"Recipients: 1"_s));
        QVERIFY(r.lines.contains(u"AlreadyGreeted: 1"_s));
        // Which of the two was greeted first is not assumed: the number is taken from the outbox
        // and must not be the one still to come.
        QVERIFY(!r.lines.first().startsWith(sim.outbox().front().number));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        // clang-format off
        QTest::newRow("unknown category") << QStringList{u"--phrase-category"_s, u"无此类别"_s} << 1 << u"ErrorText: 短信常用语中没有这个类别的短信：无此类别"_s;
        // The range ends at 31, so 40 is bad usage with exit code 2, whereas a category that does
        // not exist is found only on looking it up and gives 1.
        QTest::newRow("days too many")    << QStringList{u"--days"_s, u"40"_s}                  << 2 << u"--days takes a number of days from 0 to 31"_s;
        QTest::newRow("days not a number") << QStringList{u"--days"_s, u"x"_s}                  << 2 << u"--days takes a number of days from 0 to 31"_s;
        // clang-format on
    }
    // No account is registered or recorded, so each of these refusals has to come before one is
    // needed.
    void refusals()
    {
        QFETCH(QStringList, extra);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        TestEnvironment env;
        GatewaySim sim(env.programDir());
        Database::close();
        const CliRun r = birthdays(env, sim, extra);
        QCOMPARE(r.exitCode, exitCode);
        // A refusal is told on standard output as ErrorText and bad usage as a plain message, so
        // both streams are searched together.
        const QString output = r.out + r.err;
        QVERIFY2(output.contains(said), qPrintable(output));
        QVERIFY(sim.outbox().empty());
    }
};

QTEST_GUILESS_MAIN(TestCliSmsBirthdays)
#include "test_cli_sms_birthdays.moc"
