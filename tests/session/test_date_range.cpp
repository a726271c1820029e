/*
 * Checks the date arithmetic behind the range dialogs and the storing of the chosen range in
 * busi.ini. A DateRange runs from its first day up to, but not including, its end day, and the
 * preset, label and settings tests all rely on that. The table-driven tests pass "today" or "now"
 * in as a value, while the settings tests take today from the clock of TestEnvironment. The short
 * date format is shared state that decides how labels and the ini file spell a day, so it is fixed
 * before each test and released afterwards.
 */
#include "app/settings.h"
#include "platform/locale_formats.h"
#include "session/date_range.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QFile>
#include <QTest>

namespace {
// An empty text gives an invalid QDate; the free range rows use that for "no date".
QDate day(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
}
} // namespace

class TestDateRange : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row, so a test that switches the format, as
    // rememberedRange does, cannot affect the next. cleanup() runs after a failed test too.
    void init() { LocaleFormats::overrideShortDateFormat(QStringLiteral("yyyy-MM-dd")); }
    void cleanup() { LocaleFormats::overrideShortDateFormat({}); }

    void presetRanges_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("option");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // The lambda turns readable text into the typed columns. The enum travels as int, which
        // QtTest can store without a metatype declaration for PresetRange.
        const auto row = [](const char* name, const char* today, PresetRange option, const char* start,
                            const char* end) {
            QTest::newRow(name) << day(today) << int(option) << day(start) << day(end);
        };
        // clang-format off
        row("this week on a Sunday",     "2026-12-13", PresetRange::ThisWeek,    "2026-12-07", "2026-12-14");
        // Weeks start on Monday, so a Sunday is the last day of its week: 13 December 2026 belongs
        // to the week from the 7th, and last week is 30 November up to the 7th.
        row("last week on a Sunday",     "2026-12-13", PresetRange::LastWeek,    "2026-11-30", "2026-12-07");
        row("this week on a Monday",     "2026-12-14", PresetRange::ThisWeek,    "2026-12-14", "2026-12-21");
        row("last week on a Monday",     "2026-12-14", PresetRange::LastWeek,    "2026-12-07", "2026-12-14");
        row("this week on a Saturday",   "2026-12-19", PresetRange::ThisWeek,    "2026-12-14", "2026-12-21");
        row("last week on a Saturday",   "2026-12-19", PresetRange::LastWeek,    "2026-12-07", "2026-12-14");
        // In January, last month and last quarter lie in the previous year, while the end day is 1
        // January of the current one.
        row("last month in January",     "2026-01-15", PresetRange::LastMonth,   "2025-12-01", "2026-01-01");
        row("last quarter in January",   "2026-01-15", PresetRange::LastQuarter, "2025-10-01", "2026-01-01");
        row("this quarter in January",   "2026-01-15", PresetRange::ThisQuarter, "2026-01-01", "2026-04-01");
        row("yesterday on 1 January",    "2026-01-01", PresetRange::Yesterday,   "2025-12-31", "2026-01-01");
        row("this month in December",    "2026-12-14", PresetRange::ThisMonth,   "2026-12-01", "2027-01-01");
        row("this quarter in December",  "2026-12-14", PresetRange::ThisQuarter, "2026-10-01", "2027-01-01");
        // December is in the quarter that starts on 1 October, so the quarter before it runs from
        // 1 July and ends where this one begins.
        row("last quarter in December",  "2026-12-14", PresetRange::LastQuarter, "2026-07-01", "2026-10-01");
        row("last month in December",    "2026-12-14", PresetRange::LastMonth,   "2026-11-01", "2026-12-01");
        row("today on 31 December",      "2026-12-31", PresetRange::Today,       "2026-12-31", "2027-01-01");
        row("this year",                 "2026-05-05", PresetRange::ThisYear,    "2026-01-01", "2027-01-01");
        row("last quarter in May",       "2026-05-05", PresetRange::LastQuarter, "2026-01-01", "2026-04-01");
        // 2028 is a leap year. With the end at 1 March, 29 February is included without any
        // special handling of the month's length.
        row("this month in February",    "2028-02-10", PresetRange::ThisMonth,   "2028-02-01", "2028-03-01");
        row("custom keeps the range",    "2026-05-05", PresetRange::Custom,      "2026-03-05", "2026-03-06");
        // clang-format on
    }
    void presetRanges()
    {
        QFETCH(QDate, today);
        QFETCH(int, option);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        // Each row passes this same current range, but just the Custom row expects it back; the
        // others must not let it show through.
        const DateRange current{day("2026-03-05"), day("2026-03-06")};
        // The parentheses around the braces keep the preprocessor from taking the comma inside
        // them as another macro argument.
        QCOMPARE(presetDateRange(PresetRange(option), today, current), (DateRange{start, end}));
    }

    void optionsByName()
    {
        // The position in the list is the numeric value of the option: "自定义" stands at 7 and the
        // two weeks come last, at 8 and 9. Reordering the enum without this list breaks the test.
        const QStringList names = {"本日",   "昨日", "本月",   "上月", "本季度",
                                   "上季度", "本年", "自定义", "本周", "上周"};
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(presetRangeName(PresetRange(i)), names.at(i));
            QCOMPARE(presetRangeNamed(names.at(i)), std::optional<PresetRange>(PresetRange(i)));
        }
        // An unknown name gives no option at all, not a default one.
        QCOMPARE(presetRangeNamed(QStringLiteral("明天")), std::nullopt);
    }

    void labelShowsTheLastDayNotTheEnd()
    {
        // The label names the day before the end: an end of 2027-01-01 is shown as 2026-12-31, and
        // a range of one day shows the same date twice.
        QCOMPARE(dateRangeLabel({day("2026-12-01"), day("2027-01-01")}),
                 QStringLiteral("日期范围2026-12-01到2026-12-31"));
        QCOMPARE(dateRangeLabel({day("2026-03-05"), day("2026-03-06")}),
                 QStringLiteral("日期范围2026-03-05到2026-03-05"));
        // Seven days back plus today: from 14 December the range starts on the 7th and ends on the
        // 15th, eight days with today included.
        QCOMPARE(recentDaysRange(day("2026-12-14")), (DateRange{day("2026-12-07"), day("2026-12-15")}));
    }

    void freeRange_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("count");
        // An invalid start marks a row as refused, and freeRange() derives the expected "accepted"
        // from it, so a row cannot state both a start and a refusal.
        QTest::addColumn<QDate>("start"); // null when refused
        QTest::addColumn<QString>("refusal");
        const auto row = [](const char* name, FreeRangeMode mode, const char* now, const char* from,
                            const char* to, int count, const char* start, const QString& refusal = {}) {
            QTest::newRow(name) << int(mode) << at(now) << day(from) << day(to) << count << day(start) << refusal;
        };
        const QString reversed = ReversedRangeMessage;
        // The limit named in the message depends on the day of the month. It is that day plus 27,
        // so 30 on the 3rd.
        const QString tooManyDays =
            QStringLiteral("在前天数太大：今天是本月3日，最多只能向前30天，请重新输入天数");
        const QString noLeapDay =
            QStringLiteral("2027年没有2月29日，无法从该日算起，请重新输入年数或改用介于日期");
        using M = FreeRangeMode;
        // clang-format off
        row("between one day",        M::Between, "2026-05-05 10:00", "2026-03-05", "2026-03-05", 1,  "2026-03-05");
        row("between reversed",       M::Between, "2026-05-05 10:00", "2026-03-06", "2026-03-05", 1,  "", reversed);
        // The start day is today's day minus the count. At zero or below it falls in the previous
        // month, at 28 plus that number, whatever the month's length: 5 - 10 = -5 gives 23 April,
        // 5 - 5 = 0 gives 28 April, and 5 - 4 = 1 stays at 1 May.
        row("10 days on 5 May",       M::Days,    "2026-05-05 10:00", "", "", 10, "2026-04-23");
        row("4 days on 5 May",        M::Days,    "2026-05-05 10:00", "", "", 4,  "2026-05-01");
        row("5 days on 5 May",        M::Days,    "2026-05-05 10:00", "", "", 5,  "2026-04-28");
        row("15 days on 10 January",  M::Days,    "2026-01-10 10:00", "", "", 15, "2025-12-23");
        // 3 - 30 = -27, and 28 - 27 = 1, the earliest day that can be reached. One day more gives
        // 0, which is no day, so the next row is refused.
        row("30 days on 3 March",     M::Days,    "2026-03-03 10:00", "", "", 30, "2026-02-01");
        row("31 days on 3 March",     M::Days,    "2026-03-03 10:00", "", "", 31, "", tooManyDays);
        // Months are counted back from the current one and start on the 1st: May less 4 is
        // January, less 5 is December of the year before.
        row("4 months in May",        M::Months,  "2026-05-05 10:00", "", "", 4,  "2026-01-01");
        row("5 months in May",        M::Months,  "2026-05-05 10:00", "", "", 5,  "2025-12-01");
        row("12 months in May",       M::Months,  "2026-05-05 10:00", "", "", 12, "2025-05-01");
        row("2 years",                M::Years,   "2026-12-14 10:00", "", "", 2,  "2024-12-14");
        row("4 years from 29 Feb",    M::Years,   "2028-02-29 10:00", "", "", 4,  "2024-02-29");
        // Years keep month and day. 29 February exists in 2024, four years back, but not in 2027,
        // and the request is refused instead of being moved to a nearby day.
        row("1 year from 29 Feb",     M::Years,   "2028-02-29 10:00", "", "", 1,  "", noLeapDay);
        // clang-format on
    }
    void freeRange()
    {
        QFETCH(int, mode);
        QFETCH(QDateTime, now);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, count);
        QFETCH(QDate, start);
        QFETCH(QString, refusal);
        const FreeRangeResult result = computeFreeRange({FreeRangeMode(mode), from, to, count, now});
        QCOMPARE(result.accepted, start.isValid());
        // Accepted rows leave the refusal column empty, so this pair also catches a message that
        // comes with an accepted range.
        QCOMPARE(result.refusal, refusal);
        // The start and end of a refused result are left unchecked; nothing may rely on them.
        if (!result.accepted)
            return;
        QCOMPARE(result.start, QDateTime(start, QTime(0, 0)));
        // The counted modes end now; "介于" ends on its second day.
        QCOMPARE(result.end, FreeRangeMode(mode) == FreeRangeMode::Between ? QDateTime(to, QTime(0, 0)) : now);
    }

    void rememberedRange()
    {
        TestEnvironment env({.copyDataFile = false});
        // Nothing has been stored yet, so the range falls back to today alone, with tomorrow as
        // its end.
        QCOMPARE(Settings::rangeFrom(), env.clock.today());
        QCOMPARE(Settings::rangeTo(), env.clock.today().addDays(1));
        Settings::setRange(day("2026-01-01"), day("2026-02-01"));
        // The comparison is byte for byte: CRLF line ends, start under defa1, end under defa2,
        // both in the short date format in force.
        QCOMPARE(readFileBytes(env.systemDir() + QStringLiteral("/busi.ini")),
                 QByteArray("[date]\r\ndefa1=2026-01-01\r\ndefa2=2026-02-01\r\n"));
        QCOMPARE(Settings::rangeFrom(), day("2026-01-01"));
        QCOMPARE(Settings::rangeTo(), day("2026-02-01"));
        // Written under another short date format: today and tomorrow again.
        LocaleFormats::overrideShortDateFormat(QStringLiteral("d.M.yyyy"));
        QCOMPARE(Settings::rangeFrom(), env.clock.today());
        QCOMPARE(Settings::rangeTo(), env.clock.today().addDays(1));
    }

    // A remembered range is read whole: when either day cannot be read,
    // both fall back, so the dialog never opens on a backward range.
    void rememberedRangeReadsBothDaysOrNeither_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // clang-format off
        QTest::newRow("both readable")      << QByteArray("defa1=2020-01-01\r\ndefa2=2020-02-01") << day("2020-01-01") << day("2020-02-01");
        // The fallback dates are the test clock's today, 2026-12-14, and the day after. In this
        // row the start could be read, yet it is dropped along with the end.
        QTest::newRow("end unreadable")     << QByteArray("defa1=2020-01-01\r\ndefa2=2020/1/x")   << day("2026-12-14") << day("2026-12-15");
        QTest::newRow("start unreadable")   << QByteArray("defa1=13.13.2020\r\ndefa2=2020-01-01") << day("2026-12-14") << day("2026-12-15");
        QTest::newRow("start missing")      << QByteArray("defa2=2020-01-01")                      << day("2026-12-14") << day("2026-12-15");
        QTest::newRow("end blank")          << QByteArray("defa1=2020-01-01\r\ndefa2=")           << day("2026-12-14") << day("2026-12-15");
        // clang-format on
    }
    void rememberedRangeReadsBothDaysOrNeither()
    {
        QFETCH(QByteArray, section);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        TestEnvironment env({.copyDataFile = false});
        QFile f(Settings::busiIniPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is written by hand because setRange() takes dates and could not produce the
        // unreadable values.
        f.write("[date]\r\n" + section + "\r\n");
        f.close();
        // The whole range and its two single getters must agree, so that no caller sees one
        // remembered day paired with one fallback day.
        QCOMPARE(Settings::rememberedRange(), (DateRange{start, end}));
        QCOMPARE(Settings::rangeFrom(), start);
        QCOMPARE(Settings::rangeTo(), end);
    }

    void rangeConfirmationLeavesTheSuiteSectionsAlone()
    {
        TestEnvironment env({.copyDataFile = false});
        // The path holds raw bytes outside ASCII. A rewrite that passed the file through a text
        // encoding could change them, and the exact comparison below would show it.
        const QByteArray suite =
            "[db]\r\npath=D:\\\xC2\xB9\xC3\xF9\xBE\xD3\r\n\r\n[date]\r\nkeep=1\r\n\r\n[tail]\r\nx=y\r\n";
        QFile f(Settings::busiIniPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(suite);
        f.close();
        Settings::setRange(day("2026-12-01"), day("2026-12-08"));
        QByteArray expected = suite;
        // The new keys go after the last key of [date] and before the blank line in front of
        // [tail]; "keep" and the other sections stay as they were.
        expected.replace("keep=1\r\n", "keep=1\r\ndefa1=2026-12-01\r\ndefa2=2026-12-08\r\n");
        QCOMPARE(readFileBytes(Settings::busiIniPath()), expected);
    }
};

QTEST_GUILESS_MAIN(TestDateRange)
#include "test_date_range.moc"
