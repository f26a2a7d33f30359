/*
 * Moves a manual clock by hand through two TeardownTimer lifetimes and searches the captured
 * standard output for the durations printed. Each timer's scope closes before the capture is read,
 * because the total is printed on destruction.
 */
#include "engine/utils/tools/TeardownTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/utils/tools/EngineClock.h"

namespace VelnoraCpp {
namespace {

TEST(TeardownTimerTest, OnlyStepsAndTotalsOfMoreThan100msAreLogged) {
    ManualClock clock(1796083200000.0);
    ::testing::internal::CaptureStdout();
    {
        TeardownTimer teardown("Part:");
        // Exactly 100 ms is not over the limit, so this step stays unlogged, yet it counts towards
        // the total: 100 + 150 = 250 ms.
        clock.advance(std::chrono::milliseconds(100));
        teardown.step("stopping executor_");
        clock.advance(std::chrono::milliseconds(150));
        teardown.step("stopping timer");
    }
    {
        TeardownTimer quick("Quick:");
        clock.advance(std::chrono::milliseconds(60));
        quick.step("stopping executor_");
        // The total is 60 + 40 = 100 ms, again just at the limit.
        clock.advance(std::chrono::milliseconds(40));
    }
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("Part: destructor: VelnoraStatus - stopping executor_"), std::string::npos);
    EXPECT_NE(log.find("Part: destructor: VelnoraStatus - stopping timer: 0.150"), std::string::npos) << log;
    EXPECT_NE(log.find("Part: destructor: VelnoraStatus - TOTAL: 0.250"), std::string::npos) << log;
    EXPECT_EQ(log.find("Quick:"), std::string::npos) << log;
}

}  // namespace
}  // namespace VelnoraCpp
