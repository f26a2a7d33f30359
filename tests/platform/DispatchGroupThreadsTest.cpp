#include "platform/DispatchGroup.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>

#include "engine/utils/tools/EngineClock.h"
#include "platform/DispatchQueue.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::Background;
using VelnoraCpp::TestSupport::Gate;

class DispatchGroupThreadsTest : public ::testing::Test {
  protected:
    void TearDown() override { DispatchQueue::resetForTesting(); }
};

TEST_F(DispatchGroupThreadsTest, WaitReturnsOnceEveryEnteredPieceHasLeftAndSeesWhatTheyWrote) {
    DispatchGroup group;
    group.wait();  // nothing entered: returns at once
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Written without a lock: the sanitizers check that each write happens before the wait returns.
        std::array<int, 5> written{};
        Gate start;
        for (size_t i = 0; i < written.size(); ++i) {
            group.enter();
            DispatchQueue::global(DispatchQos::Default).async([&, i] {
                start.wait();
                written[i] = static_cast<int>(i) + 1;
                group.leave();
            });
        }
        // A second waiter is released by the same last leave.
        Background other([&] { group.wait(); });
        start.open();
        group.wait();
        EXPECT_EQ(written, (std::array<int, 5>{1, 2, 3, 4, 5}));
        EXPECT_TRUE(other.join());
    }
}

TEST_F(DispatchGroupThreadsTest, LeaveWithoutEnterIsIgnoredSoTheNextWaitStillWaits) {
    DispatchGroup group;
    group.leave();
    group.enter();
    Gate start;
    std::atomic<bool> finished{false};
    Background piece([&] {
        start.wait();
        finished = true;
        group.leave();
    });
    start.open();
    group.wait();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(piece.join());
}

TEST_F(DispatchGroupThreadsTest, AQueueTaskWaitingOnTheGroupLetsAManualClockReachAPiecesPause) {
    // The waiting task gives its engine work back while it waits, so the advance can reach the pause of
    // the piece it waits for instead of waiting for the engine to be idle for ever.
    VelnoraCpp::ManualClock clock(VelnoraCpp::TestSupport::kManualStartUnix_ms);
    const VelnoraCpp::EngineClock::time_point start = VelnoraCpp::EngineClock::now();
    DispatchGroup group;
    std::atomic<int64_t> resumedAt_ms{-1};
    Gate waited;
    group.enter();
    DispatchQueue::global(DispatchQos::Default).async([&] {
        VelnoraCpp::EngineClock::sleepFor(std::chrono::seconds(1));
        group.leave();
    });
    DispatchQueue::global(DispatchQos::Default).async([&] {
        group.wait();
        resumedAt_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(VelnoraCpp::EngineClock::now() - start)
                .count();
        waited.open();
    });
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(waited.wait());
    EXPECT_EQ(resumedAt_ms.load(), 1000);
}

}  // namespace
}  // namespace Velnora
