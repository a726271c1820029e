#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// A range of whole days as the histories use it: the first day and the day
// after the last one (exclusive end), both at midnight.
struct DateRange {
    QDate start;
    QDate end; // exclusive
    QDate lastDay() const { return end.addDays(-1); }
    bool operator==(const DateRange&) const = default;
};

// The options of the preset range dialog, by their index there.
enum class PresetRange {
    Today = 0,
    Yesterday = 1,
    ThisMonth = 2,
    LastMonth = 3,
    ThisQuarter = 4,
    LastQuarter = 5,
    ThisYear = 6,
    Custom = 7,
    ThisWeek = 8,
    LastWeek = 9,
};
inline constexpr int PresetRangeCount = 10;

// The option's caption ("本日", "昨日", ...).
QString presetRangeName(PresetRange option);
std::optional<PresetRange> presetRangeNamed(const QString& name);

// The range an option stands for on the given day. Weeks run from Monday to
// Sunday; "自定义" keeps the current range.
DateRange presetDateRange(PresetRange option, QDate today, const DateRange& current = {});

// "日期范围" + first day + "到" + last day, in the short date format.
QString dateRangeLabel(const DateRange& range);

// The range a history list opens on: the last seven days and today.
DateRange recentDaysRange(QDate today);

// The free range dialog's modes and what its "确定" makes of them.
enum class FreeRangeMode { Between, Months, Days, Years };

struct FreeRangeInput {
    FreeRangeMode mode = FreeRangeMode::Between;
    QDate from; // the two pickers ("介于")
    QDate to;
    int count = 1; // N of the counted modes
    QDateTime now;
};

struct FreeRangeResult {
    bool accepted = false;
    QDateTime start;
    QDateTime end;   // inclusive
    QString refusal; // the message shown when not accepted
};

FreeRangeResult computeFreeRange(const FreeRangeInput& input);

inline const QString ReversedRangeMessage = QStringLiteral("起止日期顺序颠倒了，请重新检查输入");

// busi.ini [date] defa1 / defa2: the last range confirmed in the preset
// dialog. When either key is missing or unreadable, both read as today and
// tomorrow.
namespace Settings {
DateRange rememberedRange();
QDate rangeFrom();
QDate rangeTo();
void setRange(QDate from, QDate to);
} // namespace Settings
