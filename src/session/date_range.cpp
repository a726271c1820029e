#include "session/date_range.h"

#include "platform/clock.h"
#include "platform/locale_formats.h"
#include "platform/profile_file.h"
#include "session/settings_files.h"

namespace {
const char16_t* const PresetNames[PresetRangeCount] = {u"本日",   u"昨日", u"本月",   u"上月", u"本季度",
                                                       u"上季度", u"本年", u"自定义", u"本周", u"上周"};

QDate firstOfMonth(int year, int month)
{
    // Months count on past December and before January.
    while (month < 1) {
        month += 12;
        --year;
    }
    while (month > 12) {
        month -= 12;
        ++year;
    }
    return QDate(year, month, 1);
}

// Sunday 1, Monday 2, ... Saturday 7.
int weekdayFromSunday(QDate day)
{
    return day.dayOfWeek() % 7 + 1;
}
} // namespace

QString presetRangeName(PresetRange option)
{
    return QString::fromUtf16(PresetNames[int(option)]);
}

std::optional<PresetRange> presetRangeNamed(const QString& name)
{
    for (int i = 0; i < PresetRangeCount; ++i)
        if (name == QString::fromUtf16(PresetNames[i]))
            return PresetRange(i);
    return std::nullopt;
}

DateRange presetDateRange(PresetRange option, QDate today, const DateRange& current)
{
    const int y = today.year();
    const int m = today.month();
    const int quarterFirst = (m - 1) / 3 * 3 + 1;
    const int w = weekdayFromSunday(today);
    switch (option) {
    case PresetRange::Today:
        return {today, today.addDays(1)};
    case PresetRange::Yesterday:
        return {today.addDays(-1), today};
    case PresetRange::ThisMonth:
        return {firstOfMonth(y, m), firstOfMonth(y, m + 1)};
    case PresetRange::LastMonth:
        return {firstOfMonth(y, m - 1), firstOfMonth(y, m)};
    case PresetRange::ThisQuarter:
        return {firstOfMonth(y, quarterFirst), firstOfMonth(y, quarterFirst + 3)};
    case PresetRange::LastQuarter:
        return {firstOfMonth(y, quarterFirst - 3), firstOfMonth(y, quarterFirst)};
    case PresetRange::ThisYear:
        return {QDate(y, 1, 1), QDate(y + 1, 1, 1)};
    case PresetRange::Custom:
        return current;
    case PresetRange::ThisWeek:
        // A Sunday ends the week that began on the Monday six days before.
        if (w == 1)
            return {today.addDays(-6), today.addDays(1)};
        return {today.addDays(-w + 2), today.addDays(-w + 9)};
    case PresetRange::LastWeek:
        if (w == 1)
            return {today.addDays(-13), today.addDays(-6)};
        return {today.addDays(-w - 5), today.addDays(-w + 2)};
    }
    return current;
}

QString dateRangeLabel(const DateRange& range)
{
    return QStringLiteral("日期范围") + LocaleFormats::formatShortDate(range.start) + QStringLiteral("到") +
           LocaleFormats::formatShortDate(range.lastDay());
}

DateRange recentDaysRange(QDate today)
{
    return {today.addDays(-7), today.addDays(1)};
}

FreeRangeResult computeFreeRange(const FreeRangeInput& input)
{
    FreeRangeResult result;
    const QDate today = input.now.date();
    const int n = input.count;
    QDate startDay;
    switch (input.mode) {
    case FreeRangeMode::Between:
        // Whole days: the same day twice is a one-day range.
        result.start = QDateTime(input.from, QTime(0, 0));
        result.end = QDateTime(input.to, QTime(0, 0));
        result.accepted = input.from.isValid() && input.to.isValid() && input.to >= input.from;
        if (!result.accepted)
            result.refusal = ReversedRangeMessage;
        return result;
    case FreeRangeMode::Months:
        startDay = n < today.month() ? QDate(today.year(), today.month() - n, 1)
                                     : QDate(today.year() - 1, today.month() - n + 12, 1);
        break;
    case FreeRangeMode::Days: {
        // The month before counts as 28 days long, whatever its real length.
        const int d = today.day();
        if (n < d) {
            startDay = QDate(today.year(), today.month(), d - n);
        } else if (d - n + 28 >= 1) {
            const QDate previous = firstOfMonth(today.year(), today.month() - 1);
            startDay = QDate(previous.year(), previous.month(), d - n + 28);
        } else {
            result.refusal = QStringLiteral("在前天数太大：今天是本月%1日，最多只能向前%2天，请重新输入天数")
                                 .arg(d)
                                 .arg(d + 27);
            return result;
        }
        break;
    }
    case FreeRangeMode::Years:
        startDay = QDate(today.year() - n, today.month(), today.day());
        if (!startDay.isValid()) {
            result.refusal = QStringLiteral("%1年没有2月29日，无法从该日算起，请重新输入年数或改用介于日期")
                                 .arg(today.year() - n);
            return result;
        }
        break;
    }
    result.start = QDateTime(startDay, QTime(0, 0));
    result.end = input.now;
    result.accepted = result.start.isValid() && result.start < result.end;
    if (!result.accepted)
        result.refusal = ReversedRangeMessage;
    return result;
}

namespace Settings {
namespace {
const QString DateSection = QStringLiteral("date");
} // namespace

// Both days or neither: a readable day beside an unreadable one would make a
// range that may run backwards.
DateRange rememberedRange()
{
    const QDate today = Clock::current().today();
    const ProfileFile file = busiIni();
    const QDate from = file.readDate(DateSection, QStringLiteral("defa1"), QDate());
    const QDate to = file.readDate(DateSection, QStringLiteral("defa2"), QDate());
    if (!from.isValid() || !to.isValid())
        return {today, today.addDays(1)};
    return {from, to};
}

QDate rangeFrom()
{
    return rememberedRange().start;
}

QDate rangeTo()
{
    return rememberedRange().end;
}

void setRange(QDate from, QDate to)
{
    ProfileFile file = busiIni();
    file.writeDate(DateSection, QStringLiteral("defa1"), from);
    file.writeDate(DateSection, QStringLiteral("defa2"), to);
}
} // namespace Settings
