#include "engine/utils/tools/RateLimitedCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "engine/utils/tools/EngineClock.h"
#include "tests/support/ClockDriver.h"

namespace VelnoraCpp {
namespace {

using std::chrono::milliseconds;

TEST(RateLimitedCounterTest, FirstEventLogsThenAtMostOnceAnIntervalWithTheCountSinceTheLastLine) {
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    RateLimitedCounter counter(milliseconds(10000));

    EXPECT_EQ(counter.count(), std::optional<uint64_t>(1));
    clock.advance(milliseconds(4000));
    EXPECT_EQ(counter.count(), std::nullopt);
    EXPECT_EQ(counter.count(), std::nullopt);
    clock.advance(milliseconds(5999));
    EXPECT_EQ(counter.count(), std::nullopt);
    // Exactly one interval after the last line: a line is due, covering the three quiet events and this one.
    clock.advance(milliseconds(1));
    EXPECT_EQ(counter.count(), std::optional<uint64_t>(4));
    EXPECT_EQ(counter.total(), 5u);
}

}  // namespace
}  // namespace VelnoraCpp
