/*
 * Turns clock readings into day counts and back by splitting the number into whole days and a
 * fraction of 86,400,000 ms.
 */
#include "base/date_time.h"

#include <cmath>

namespace vl {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;
}

double toDayCount(const QDate& date, const QTime& time)
{
    return static_cast<double>(kEpoch.daysTo(date)) + time.msecsSinceStartOfDay() / double(kMsPerDay);
}

double toDayCount(const QDateTime& local)
{
    return toDayCount(local.date(), local.time());
}

WallClock wallClockOfDayCount(double days)
{
    // Rounds down, not toward zero, so days before the epoch keep a forward-running time: -0.25
    // gives day -1 and fraction 0.75, 18:00 on 1899-12-29.
    const double whole = std::floor(days);
    qint64 ms = std::llround((days - whole) * double(kMsPerDay));
    QDate date = kEpoch.addDays(static_cast<qint64>(whole));
    if (ms >= kMsPerDay) {  // a fraction that rounds up to the next midnight
        date = date.addDays(1);
        ms = 0;
    }
    return {date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms))};
}

QDateTime fromDayCount(double days)
{
    const WallClock clock = wallClockOfDayCount(days);
    return QDateTime(clock.date, clock.time);
}

} // namespace vl
