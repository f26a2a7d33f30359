#include "engine/data-sources/sensors/MpscRing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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

// What the concurrent tests push: which thread, and its count of values before this one.
struct PushedValue {
    uint32_t pusher = 0;
    uint32_t index = 0;
};

// What the threads of a concurrent test share: a small ring, the count of posted drains not yet run, and
// what the drains took.
struct SharedRing {
    MpscRing<PushedValue> ring{8};
    std::atomic<int64_t> posts{0};
    std::atomic<bool> pushersDone{false};
    std::vector<PushedValue> drained;
};

// The draining thread of the concurrent tests: runs one `drainOnce()` per post until the pushers are
// done and no drain is posted; `drainOnce` returns true when it posts its successor, as a smoothing
// task does.
template <typename DrainOnce>
void runPostedDrains(std::atomic<int64_t>& posts, const std::atomic<bool>& pushersDone, DrainOnce drainOnce) {
    for (;;) {
        if (posts.load() == 0) {
            if (pushersDone.load() && posts.load() == 0) return;
            std::this_thread::yield();
            continue;
        }
        posts.fetch_sub(1);
        if (drainOnce()) posts.fetch_add(1);
    }
}

// Every value of `pushers` threads of `perPusher` values each was drained exactly once, each thread's in
// the order of its pushes.
void expectEveryValueOnceInPusherOrder(const std::vector<PushedValue>& drained, uint32_t pushers,
                                       uint32_t perPusher) {
    ASSERT_EQ(drained.size(), static_cast<size_t>(pushers) * perPusher);
    std::vector<uint32_t> nextIndex(pushers, 0);
    for (const PushedValue& value : drained) {
        ASSERT_LT(value.pusher, pushers);
        ASSERT_EQ(value.index, nextIndex[value.pusher]) << "pusher " << value.pusher;
        ++nextIndex[value.pusher];
    }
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
    const auto shared = std::make_shared<SharedRing>();

    TestSupport::Background drainer([shared] {
        // Values left behind by a drain get the next one, as a smoothing task posts its successor.
        runPostedDrains(shared->posts, shared->pushersDone, [&shared] {
            return shared->ring.drain(
                [&shared](const PushedValue& value) { shared->drained.push_back(value); });
        });
    });
    std::vector<std::unique_ptr<TestSupport::Background>> pushers;
    for (uint32_t pusher = 0; pusher < kPushers; ++pusher) {
        pushers.push_back(std::make_unique<TestSupport::Background>([shared, pusher] {
            for (uint32_t index = 0; index < kPerPusher; ++index) {
                Push pushed = Push::kFull;
                // A full ring has a drain coming: its first value's push posted one.
                while ((pushed = shared->ring.tryPush(PushedValue{pusher, index})) == Push::kFull) {
                    std::this_thread::yield();
                }
                if (pushed == Push::kPushedIntoDrained) shared->posts.fetch_add(1);
            }
        }));
    }
    for (const auto& pusher : pushers) ASSERT_TRUE(pusher->join());
    shared->pushersDone.store(true);
    ASSERT_TRUE(drainer.join());
    expectEveryValueOnceInPusherOrder(shared->drained, kPushers, kPerPusher);
}

// Serialised pushes over several laps of a small ring: a full ring refuses without asking for the value,
// and every drain hands out what was pushed, in order.
TEST(MpscRingTest, SerialisedPushesFillInPlaceReportFullAndKeepTheOrder) {
    MpscRing<int> ring(4);
    int next = 0;
    int fills = 0;
    const auto pushValue = [&ring, &fills](int value) {
        return ring.tryPushSerialised([&fills, value](int& cell) {
            ++fills;
            cell = value;
        });
    };
    for (int lap = 0; lap < 5; ++lap) {
        SCOPED_TRACE(lap);
        const int first = next;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(pushValue(next++), Push::kPushed);
        EXPECT_TRUE(ring.hasUndrained());
        EXPECT_EQ(pushValue(-1), Push::kFull);
        EXPECT_EQ(fills, next);
        EXPECT_EQ(drainAll(ring), (std::vector<int>{first, first + 1, first + 2, first + 3}));
        EXPECT_FALSE(ring.hasUndrained());
        // A partial lap moves the slots by two, so the next lap wraps round the end of the cells.
        EXPECT_EQ(pushValue(next++), Push::kPushed);
        EXPECT_EQ(pushValue(next++), Push::kPushed);
        EXPECT_EQ(drainAll(ring), (std::vector<int>{next - 2, next - 1}));
    }
}

// Four threads push through tryPushSerialised under one lock, each posting a drain only when the
// "drain posted" flag it reads under that lock is clear; the drainer ends a drain by looking at the ring
// and clearing the flag under the same lock, as the sensor intake's smoothing chain does. Every value
// arrives exactly once, each thread's values in their order, and none is left behind.
TEST(MpscRingTest, SerialisedPushersUnderOneLockLoseNoValueAndNoWakeUp) {
    constexpr uint32_t kPushers = 4;
    constexpr uint32_t kPerPusher = 20000;
    struct Shared : SharedRing {
        std::mutex pushMutex;
        bool posted = false;  // guarded by pushMutex
    };
    const auto shared = std::make_shared<Shared>();

    TestSupport::Background drainer([shared] {
        runPostedDrains(shared->posts, shared->pushersDone, [&shared] {
            shared->ring.drain([&shared](const PushedValue& value) { shared->drained.push_back(value); });
            // The end of a drain: under the pushers' lock no push is half done.
            std::lock_guard<std::mutex> lock(shared->pushMutex);
            if (shared->ring.hasUndrained()) return true;
            shared->posted = false;
            return false;
        });
    });
    std::vector<std::unique_ptr<TestSupport::Background>> pushers;
    for (uint32_t pusher = 0; pusher < kPushers; ++pusher) {
        pushers.push_back(std::make_unique<TestSupport::Background>([shared, pusher] {
            for (uint32_t index = 0; index < kPerPusher;) {
                std::lock_guard<std::mutex> lock(shared->pushMutex);
                const PushedValue value{pusher, index};
                // A full ring has a drain coming: the push that found the flag clear posted it.
                if (shared->ring.tryPushSerialised([&value](PushedValue& cell) { cell = value; }) ==
                    Push::kFull) {
                    continue;
                }
                ++index;
                if (!shared->posted) {
                    shared->posted = true;
                    shared->posts.fetch_add(1);
                }
            }
        }));
    }
    for (const auto& pusher : pushers) ASSERT_TRUE(pusher->join());
    shared->pushersDone.store(true);
    ASSERT_TRUE(drainer.join());
    EXPECT_FALSE(shared->ring.hasUndrained());
    expectEveryValueOnceInPusherOrder(shared->drained, kPushers, kPerPusher);
}

}  // namespace
}  // namespace VelnoraCpp
