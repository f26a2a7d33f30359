/*
 * Checks TimeHelper's duration labels against a table, and its Unix time against both the system's
 * real-time clock and an installed replacement.
 */
#include "engine/utils/tools/TimeHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace VelnoraCpp {
namespace {

TEST(TimeHelperTest, ToLabelTable) {
    struct Case {
        double ms;
        const char* label;
    };
    // Units that are zero are left out, and the smallest label is 1 ms, also for negative and NaN
    // input. For example, 3723400 ms is 3600000 + 120000 + 3400, hence 1 h, 2 m, 3.4 s.
    const Case cases[] = {
        {250, "250 ms"},
        {0, "1 ms"},
        {0.4, "1 ms"},
        {1500, "1.5 s"},
        {1000, "1.0 s"},
        {61000, "1 m, 1.0 s"},
        {3723400, "1 h, 2 m, 3.4 s"},
        {86400000, "1 d, "},
        {90061200, "1 d, 1 h, 1 m, 1.2 s"},
        {1980, "1.9 s"},  // .98 s would round to ten tenths; the digit stays below 10
        {-5, "1 ms"},
        {std::numeric_limits<double>::quiet_NaN(), "1 ms"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeHelper::toLabel(c.ms), c.label) << c.ms;
    }
    // Infinity has no fixed label; the call only has to return some text.
    EXPECT_FALSE(TimeHelper::toLabel(std::numeric_limits<double>::infinity()).empty());
}

TEST(TimeHelperTest, UnixTimeFollowsTheRealTimeClock) {
    timespec ts{};
    ASSERT_EQ(TimeHelper::get_time(CLOCK_REALTIME, &ts), 0);
    const double before = static_cast<double>(ts.tv_sec) * 1000.0;
    const double first = TimeHelper::unixTime_ms();
    const double second = TimeHelper::unixTime_ms();
    EXPECT_LE(first, second);
    // The nanoseconds were dropped from before, so it can lie almost a second behind first even
    // when both clocks agree.
    EXPECT_NEAR(first, before, 1000.0);
    EXPECT_GT(ts.tv_sec, 1600000000);
}

TEST(TimeHelperTest, InstalledClockDrivesEngineTime) {
    TimeHelper::setClock([] { return 1234.5; });
    EXPECT_EQ(TimeHelper::unixTime_ms(), 1234.5);
    // An empty function brings the real clock back; without this, later tests in the same process
    // would still read 1234.5.
    TimeHelper::setClock({});
    EXPECT_GT(TimeHelper::unixTime_ms(), 1.6e12);
}

}  // namespace
}  // namespace VelnoraCpp
