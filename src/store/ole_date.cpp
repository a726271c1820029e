#include "store/ole_date.h"

#include "platform/clock.h"

#include <cmath>

namespace OleDate {

double fromDate(QDate date)
{
    return double(Epoch.daysTo(date));
}

double fromDateTime(const QDateTime& moment)
{
    const double day = fromDate(moment.date());
    const double fraction = moment.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction counts away from zero, as OLE dates do.
    return day >= 0 ? day + fraction : day - fraction;
}

QDate toDate(double value)
{
    // A damaged column may hold anything; outside the years 100 to 9999 there
    // is no OLE date, and converting such a double to an integer is undefined.
    constexpr double First = -657434.0; // 0100-01-01
    constexpr double Last = 2958466.0;  // the day after 9999-12-31
    if (!(value > First - 1 && value < Last))
        return {};
    return Epoch.addDays(qint64(std::trunc(value)));
}

QDateTime toDateTime(double value)
{
    if (!toDate(value).isValid())
        return {};
    const double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    const int msecs = int(std::llround(fraction * 86400000.0));
    return QDateTime(toDate(value), QTime(0, 0)).addMSecs(msecs);
}

double today()
{
    return fromDate(Clock::current().today());
}

double now()
{
    return fromDateTime(Clock::current().now());
}

} // namespace OleDate
