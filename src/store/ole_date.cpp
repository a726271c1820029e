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
    return Epoch.addDays(qint64(std::trunc(value)));
}

QDateTime toDateTime(double value)
{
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
