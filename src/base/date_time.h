#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace vl {

// Day counts since 1899-12-30 with the time of day as the fraction: the date form the service and
// the stored project records use. Both directions are wall-clock arithmetic — the date and the time
// as the clock reads them, never elapsed time: a day with a daylight-saving change lasts 23 or 25
// hours, yet 13:00 on it is still 13/24 of a day.
double toDayCount(const QDate& date, const QTime& time);
double toDayCount(const QDateTime& local);

// The date and clock time a day count stands for, without going through a point in time (a clock
// time that a change day skips, such as 2:30 when clocks spring forward, comes back as it was).
struct WallClock {
    QDate date;
    QTime time;
};
WallClock wallClockOfDayCount(double days);
QDateTime fromDayCount(double days);

} // namespace vl
