// The send rule of the analytics packages: every 120 s, a package of at least 10000 bytes is handed over
// and a smaller one is kept.
#include "engine/analytics/AnalyticsPackageTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "tests/support/ClockDriver.h"

namespace VelnoraCpp {
namespace {

// The timer runs on a manual clock, so the 120 s interval passes without real waiting and the test
// decides on which millisecond the tick falls.
TEST(AnalyticsPackageTimerTest, ATickSendsOnlyAPackageOfTenThousandBytes) {
    // The two sizes lie on either side of the limit, and 10000 itself must be sent. Both print as
    // 10.0 kb, since 9999 / 1000 = 9.999 rounds up, so only the byte count tells the lines apart.
    const struct {
        int32_t size;
        bool sent;
        const char* line;
    } cases[] = {
        {9999, false, "Tag: timer elapsed. Skipped Sending. container_bytes: 9999 bytes (10.0 kb)"},
        {10000, true, "Tag: timer elapsed. Sending Package. container_bytes: 10000 bytes (10.0 kb)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ManualClock clock(TestSupport::kManualStartUnix_ms);
        SerialExecutionQueue queue("Tag:");
        std::atomic<int> sends{0};
        {
            AnalyticsPackageTimer timer(
                "Tag:", &queue, "40", [&] { return c.size; }, [&] { ++sends; });
            timer.start();
            // One millisecond short of the interval nothing may be sent; the single millisecond
            // added below makes the tick due.
            clock.advance(std::chrono::milliseconds(AnalyticsPackageTimer::kInterval_ms - 1));
            EngineClock::waitUntilIdle();
            EXPECT_EQ(sends.load(), 0);
            testing::internal::CaptureStdout();
            clock.advance(std::chrono::milliseconds(1));
            EngineClock::waitUntilIdle();
            const std::string log = testing::internal::GetCapturedStdout();
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
            EXPECT_EQ(sends.load(), c.sent ? 1 : 0);
            // Stopped while the queue it points to still exists; the queue is flushed only after
            // the timer is gone.
            timer.stop();
        }
        queue.stopAndFlush();
    }
}

}  // namespace
}  // namespace VelnoraCpp
