/*
 * Runs the three atomic types under contention from several threads and compares the final state
 * with the exact totals.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "sdk/utility/VLAtomicBoolean.h"
#include "sdk/utility/VLAtomicDictionary.h"
#include "sdk/utility/VLAtomicInteger.h"

namespace Velnora {
namespace {

// Four threads each count 10,000 steps and insert their own keys; nothing may be lost.
TEST(VLAtomicThreadsTest, ConcurrentUpdatesLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kSteps = 10000;
    VLAtomicInteger counter(0);
    VLAtomicBoolean flag(false);
    VLAtomicDictionary<int, int> dictionary;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kSteps; ++i) {
                counter.incrementAndGet();
                flag.toggle();
                // Keys are distinct across threads: thread 2 at step 300 writes 20300. Each thread
                // adds 100 keys, 400 in all.
                if (i % 100 == 0) dictionary.insertOrUpdate(t * kSteps + i, i);
                // Reads the key list while other threads insert.
                dictionary.getKeys();
            }
        });
    }
    // The totals are only final once every thread has been joined.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counter.get(), kThreads * kSteps);
    EXPECT_FALSE(flag.get()) << "an even number of toggles";
    const auto keys = dictionary.getKeys();
    EXPECT_EQ(std::set<int>(keys.begin(), keys.end()).size(), static_cast<size_t>(kThreads * kSteps / 100));
}

}  // namespace
}  // namespace Velnora
