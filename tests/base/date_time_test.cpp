// Runs under TZ=America/New_York (set by the test's registration), where 2026 springs forward on
// 8 March and falls back on 1 November.

#include "base/date_time.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

// A day count is the number of days since 30 December 1899 plus the clock time as a fraction of 24
// hours, whatever the real length of the day. Elapsed time would be wrong here: 13:00 on 8 March
// is only 12 hours after midnight, but must give 13/24.
TEST(DateTime, DayCountsAreWallClockOnChangeDaysAndOthers)
{
    const QDate springForward(2026, 3, 8);
    const QDate fallBack(2026, 11, 1);
    // Without a clock change both days would last 24 hours and the checks below would prove
    // nothing, so the test stops here.
    ASSERT_EQ(QDateTime(springForward, QTime(0, 0)).secsTo(QDateTime(springForward.addDays(1), QTime(0, 0))), 23 * 3600)
        << "the test needs a time zone with daylight saving (TZ=America/New_York)";
    ASSERT_EQ(QDateTime(fallBack, QTime(0, 0)).secsTo(QDateTime(fallBack.addDays(1), QTime(0, 0))), 25 * 3600);

    for (const QDate& day : {springForward, fallBack, QDate(2026, 6, 15)}) {
        const double midnight = toDayCount(day, QTime(0, 0));
        EXPECT_EQ(midnight, double(QDate(1899, 12, 30).daysTo(day)));
        for (int hour = 0; hour < 24; ++hour) {
            SCOPED_TRACE(day.toString(Qt::ISODate).toStdString() + " " + std::to_string(hour) + ":00");
            const double count = toDayCount(day, QTime(hour, 0));
            EXPECT_DOUBLE_EQ(count, midnight + hour / 24.0);
            // Date and time come back separately because 02:00 on 8 March does not exist as a
            // point in time, though its day count does.
            const WallClock back = wallClockOfDayCount(count);
            EXPECT_EQ(back.date, day);
            EXPECT_EQ(back.time, QTime(hour, 0));
        }
    }
    // The point-in-time form agrees wherever the clock time exists.
    EXPECT_EQ(fromDayCount(toDayCount(springForward, QTime(13, 0))), QDateTime(springForward, QTime(13, 0)));
    // On 1 November 23:00 is 24 real hours after midnight, so elapsed time would land on the next
    // day.
    EXPECT_EQ(fromDayCount(toDayCount(QDateTime(fallBack, QTime(23, 0)))), QDateTime(fallBack, QTime(23, 0)));
}

TEST(DateTime, AFractionThatRoundsToMidnightIsTheNextDay)
{
    // The fraction falls about 9 microseconds short of midnight. Rounded to milliseconds it is a
    // full day, which QTime cannot hold, so the date has to move from 28 February to 1 March.
    const WallClock clock = wallClockOfDayCount(46081.9999999999);
    EXPECT_EQ(clock.date, QDate(2026, 3, 1));
    EXPECT_EQ(clock.time, QTime(0, 0));
}

} // namespace
} // namespace vl
