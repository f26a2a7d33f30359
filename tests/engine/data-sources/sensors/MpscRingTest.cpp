#include "engine/data-sources/sensors/MpscRing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {
namespace {

using Push = MpscRingPush;

std::vector<int> drainAll(MpscRing<int>& ring) {
    std::vector<int> values;
    ring.drain([&values](const int& value) { values.push_back(value); });
    return values;
}

TEST(MpscRingTest, CapacityIsRoundedUpToAPowerOfTwo) {
    struct Case {
        size_t asked;
        size_t capacity;
    };
    for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{2, 2}, Case{3, 4}, Case{8, 8}, Case{1000, 1024}}) {
        EXPECT_EQ(MpscRing<int>(c.asked).capacity(), c.capacity) << c.asked;
    }
}

// Over several laps of a small ring: a push reports whether everything before it was drained, a full
// ring refuses, and every drain hands out what was pushed, in order.
TEST(MpscRingTest, PushesReportFullAndDrainedStatesAndDrainsKeepTheOrder) {
    MpscRing<int> ring(4);
    int next = 0;
    for (int lap = 0; lap < 5; ++lap) {
        SCOPED_TRACE(lap);
        const int first = next;
        EXPECT_EQ(ring.tryPush(next++), Push::kPushedIntoDrained);
        for (int i = 1; i < 4; ++i) EXPECT_EQ(ring.tryPush(next++), Push::kPushed);
        EXPECT_EQ(ring.tryPush(-1), Push::kFull);
        EXPECT_EQ(drainAll(ring), (std::vector<int>{first, first + 1, first + 2, first + 3}));
        EXPECT_TRUE(drainAll(ring).empty());
        // A partial lap moves the slots by two, so the next lap wraps round the end of the cells.
        EXPECT_EQ(ring.tryPush(next++), Push::kPushedIntoDrained);
        EXPECT_EQ(ring.tryPush(next++), Push::kPushed);
        EXPECT_EQ(drainAll(ring), (std::vector<int>{next - 2, next - 1}));
    }
}

TEST(MpscRingTest, HasUndrainedTellsWhetherAClaimedValueAwaitsADrain) {
    MpscRing<int> ring(2);
    EXPECT_FALSE(ring.hasUndrained());
    for (int lap = 0; lap < 3; ++lap) {
        SCOPED_TRACE(lap);
        ring.tryPush(lap);
        EXPECT_TRUE(ring.hasUndrained());
        ring.tryPush(lap);
        // A push that finds the ring full claims nothing.
        EXPECT_EQ(ring.tryPush(-1), Push::kFull);
        EXPECT_TRUE(ring.hasUndrained());
        EXPECT_EQ(drainAll(ring), (std::vector<int>{lap, lap}));
        EXPECT_FALSE(ring.hasUndrained());
    }
}

// Four threads push at once into a small ring; a drain runs only when a push said that the ring had
// been drained up to it or the previous drain left values behind, as smoothing tasks are posted. Every value
// arrives exactly once, each thread's values in their order, and none is left behind once the pushers and the
// posted drains are done.
TEST(MpscRingTest, ConcurrentPushersLoseNoValueAndNoWakeUp) {
    constexpr uint32_t kPushers = 4;
    constexpr uint32_t kPerPusher = 20000;
    struct Value {
        uint32_t pusher = 0;
        uint32_t index = 0;
    };
    struct Shared {
        MpscRing<Value> ring{8};
        std::atomic<int64_t> posts{0};
        std::atomic<bool> pushersDone{false};
        std::vector<Value> drained;
    };
    const auto shared = std::make_shared<Shared>();

    TestSupport::Background drainer([shared] {
        for (;;) {
            if (shared->posts.load() == 0) {
                if (shared->pushersDone.load() && shared->posts.load() == 0) return;
                std::this_thread::yield();
                continue;
            }
            shared->posts.fetch_sub(1);
            // Values left behind by this drain get the next one, as a smoothing task posts its successor.
            if (shared->ring.drain([shared](const Value& value) { shared->drained.push_back(value); })) {
                shared->posts.fetch_add(1);
            }
        }
    });
    std::vector<std::unique_ptr<TestSupport::Background>> pushers;
    for (uint32_t pusher = 0; pusher < kPushers; ++pusher) {
        pushers.push_back(std::make_unique<TestSupport::Background>([shared, pusher] {
            for (uint32_t index = 0; index < kPerPusher; ++index) {
                Push pushed = Push::kFull;
                // A full ring has a drain coming: its first value's push posted one.
                while ((pushed = shared->ring.tryPush(Value{pusher, index})) == Push::kFull) {
                    std::this_thread::yield();
                }
                if (pushed == Push::kPushedIntoDrained) shared->posts.fetch_add(1);
            }
        }));
    }
    for (const auto& pusher : pushers) ASSERT_TRUE(pusher->join());
    shared->pushersDone.store(true);
    ASSERT_TRUE(drainer.join());

    ASSERT_EQ(shared->drained.size(), static_cast<size_t>(kPushers) * kPerPusher);
    std::vector<uint32_t> nextIndex(kPushers, 0);
    for (const Value& value : shared->drained) {
        ASSERT_LT(value.pusher, kPushers);
        ASSERT_EQ(value.index, nextIndex[value.pusher]) << "pusher " << value.pusher;
        ++nextIndex[value.pusher];
    }
}

}  // namespace
}  // namespace VelnoraCpp
