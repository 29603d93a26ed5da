/*
 * Pins down the text forms of time: the 17-digit stamp, zero padding, the shorter unique stamp and
 * the day count beneath it. A fixed clock supplies the time, so expected strings can be written
 * out in full.
 */
#include "base/date_time.h"
#include "base/stamps.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

using namespace vl;

namespace {

TEST(Stamps, SeventeenDigitsOfTheLocalClock)
{
    FixedClock clock(QDateTime(QDate(2026, 2, 28), QTime(13, 4, 5, 7)));
    EXPECT_EQ(currentStamp(clock), "20260228130405007");
    EXPECT_EQ(stampOf(QDateTime(QDate(1999, 12, 31), QTime(0, 0))), "19991231000000000");
}

TEST(Stamps, ZeroPad)
{
    struct Case {
        qint64 number;
        int width;
        const char* expected;
    };
    // The width is a minimum: 12345 at width 4 keeps all five digits, and width 0 adds nothing.
    for (const Case c : {Case{7, 4, "0007"}, Case{12345, 4, "12345"}, Case{1234, 4, "1234"}, Case{0, 3, "000"},
                         Case{5, 0, "5"}})
        EXPECT_EQ(ZeroPad(c.number, c.width), c.expected) << c.number << " width " << c.width;
}

TEST(Stamps, UniqueStampRoundsToFourDecimalsAndAppendsTheMilliseconds)
{
    // 2026-02-28 12:00:00.042 is day 46081.5; the milliseconds come from the clock.
    FixedClock clock(QDateTime(QDate(2026, 2, 28), QTime(12, 0, 0, 42)));
    // The day count 46081.5 is written with an underscore for the point and without trailing
    // zeros, then 42 is appended without padding.
    EXPECT_EQ(UniqueStamp(clock), "46081_542");
    EXPECT_EQ(UniqueStamp(clock, 0.5), "46081_542") << "values up to 1.0 mean now";
    // 45000.123456 rounds to 45000.1235, and the clock's 42 follows. A whole number has no
    // underscore, so 45000 gives 4500042.
    EXPECT_EQ(UniqueStamp(clock, 45000.123456), "45000_123542");
    EXPECT_EQ(UniqueStamp(clock, 45000.0), "4500042");
    clock.set(QDateTime(QDate(2026, 2, 28), QTime(0, 0, 0, 999)));
    // Rounding to four decimals carries into the whole part: 45000.99996 becomes 45001, followed
    // by 999.
    EXPECT_EQ(UniqueStamp(clock, 45000.99996), "45001999");
}

TEST(DateTime, DayCountsSinceTheEndOf1899)
{
    EXPECT_DOUBLE_EQ(toDayCount(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_DOUBLE_EQ(toDayCount(QDateTime(QDate(2026, 2, 28), QTime(18, 0))), 46081.75);
    EXPECT_EQ(fromDayCount(46081.75), QDateTime(QDate(2026, 2, 28), QTime(18, 0)));
}

} // namespace
