/*
 * Releases several threads at once against the heading-weight cache and the two density filters,
 * then checks what they brought back. Each worker writes only to result slots of its own that
 * exist before it starts, and the assertions run on the main thread after the joins, so the tests
 * need no lock. The cache outlives a single test, so its test empties it before and after. The
 * last test compares pooled filter runs with a run limited to one thread through the global
 * Current::thread_limit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Current.h"
#include "engine/hex-processing/HexCalc.h"
#include "engine/hex-processing/HexMotionModel.h"

namespace VelnoraCpp {
namespace {

// Serves as both latch count and number of started threads; with fewer threads than the count,
// arrive_and_wait would never return.
constexpr int kThreads = 8;

TEST(HexMotionModelConcurrencyTest, FirstRequestsFromManyThreadsShareOneListPerKey) {
    HexMotionModel::resetQuantizedHexMotion();
    const HexMotionPattern patterns[] = {HexMotionPattern::Balanced,       HexMotionPattern::Skewed,
                                         HexMotionPattern::Unidirectional, HexMotionPattern::Corner,
                                         HexMotionPattern::T_Intersection, HexMotionPattern::None};
    constexpr int kRotations = 24;
    // A key packs pattern and rotation: key % 6 picks the pattern and key / 6 the rotation step.
    // Key 27 gives 27 % 6 = 3, Corner, and 27 / 6 = 4, a rotation of 1.0.
    constexpr int kKeys = 6 * kRotations;
    // lists[thread][key]: what each thread got, checked after all have joined.
    std::vector<std::vector<std::shared_ptr<const HexMotionModel::HeadingWeights>>> lists(
        kThreads, std::vector<std::shared_ptr<const HexMotionModel::HeadingWeights>>(kKeys));
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            // Each thread walks the keys from another starting point, so first requests collide.
            for (int i = 0; i < kKeys; ++i) {
                // The offsets run from 0 to 7 * 17 = 119, below the 144 keys, so the eight starts
                // differ and the modulo still takes each thread through every key once.
                const int key = (i + t * 17) % kKeys;
                const HexMotionModel model(patterns[key % 6], 0.25F * static_cast<float>(key / 6));
                lists[static_cast<size_t>(t)][static_cast<size_t>(key)] = model.getHeadingWeights();
            }
        });
    }
    for (auto& thread : threads) thread.join();

    for (int key = 0; key < kKeys; ++key) {
        const auto& first = lists[0][static_cast<size_t>(key)];
        if (patterns[key % 6] == HexMotionPattern::None) {
            EXPECT_EQ(first, nullptr);
        } else {
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->size(), 4U);
        }
        // Comparing the pointers tests identity: an equal list computed a second time would fail
        // here.
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(lists[static_cast<size_t>(t)][static_cast<size_t>(key)], first);
    }
    HexMotionModel::getQuantizedHexMotion().read([&](const HexMotionModel::QuantizedHexMotion& cache) {
        ASSERT_EQ(cache.size(), 6U);
        // None keeps an entry in the cache but stores no rotation under it, hence six patterns
        // with one of them empty.
        for (const auto& [pattern, rotations] : cache) {
            EXPECT_EQ(rotations.size(),
                      pattern == HexMotionPattern::None ? 0U : static_cast<uint64_t>(kRotations));
        }
    });
    HexMotionModel::resetQuantizedHexMotion();
}

TEST(HexCalcConcurrencyTest, FiltersFromSeveralCallersAtOnce) {
    // Each filter runs its own pool; several callers at once must neither race nor mix results.
    HexCalc::DensityMap map;
    for (const HexCube& cube : HexCube().getHexSpiral(12)) map.emplace(std::make_shared<HexCube>(cube), 7.0F);
    HexCalc::DensityMap window;
    for (const HexCube& cube : HexCube().getHexSpiral(1))
        window.emplace(std::make_shared<HexCube>(cube), 1.0F);
    // Two loop passes start two threads each, which makes the four arrivals the latch waits for.
    std::latch start(4);
    std::vector<HexCalc::DensityList> averages(2);
    std::vector<HexCalc::DensityList> windows(2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            averages[static_cast<size_t>(t)] = HexCalc::filterByAverage(map, 1, true);
        });
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            windows[static_cast<size_t>(t)] = HexCalc::filterByWindow(map, window, true);
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 2; ++t) {
        for (const auto* result : {&averages[static_cast<size_t>(t)], &windows[static_cast<size_t>(t)]}) {
            ASSERT_EQ(result->size(), map.size());
            for (const auto& [cube, weight] : *result) {
                // Inside the patch the full disc is present: the constant stays.
                if (cube->length() < 12) {
                    EXPECT_FLOAT_EQ(weight, 7.0F) << cube->toString();
                }
            }
        }
    }
}

// A large map's filter gives the same list, order and bits included, on the shared pool as on one thread,
// whichever item finishes first.
TEST(HexCalcConcurrencyTest, LargeMapFiltersGiveTheOneThreadListAtEveryThreadCount) {
    HexCalc::DensityMap map;
    // Multiples of 0.1F are mostly inexact in binary, so adding them in another order can change
    // the last bits, which the comparison below would notice. For x = 0 the weight is 0.1F * (40 %
    // 13) = 0.1F.
    for (const HexCube& cube : HexCube().getHexSpiral(12))
        map.emplace(std::make_shared<HexCube>(cube),
                    0.1F * static_cast<float>((cube.getXIdx() * 7 + 40) % 13));
    HexCalc::DensityMap window;
    for (const HexCube& cube : HexCube().getHexSpiral(2))
        window.emplace(std::make_shared<HexCube>(cube), 1.0F + 0.25F * static_cast<float>(cube.length()));
    struct Case {
        const char* name;
        std::function<HexCalc::DensityList()> filter;
    };
    const std::vector<Case> cases = {
        {"average", [&] { return HexCalc::filterByAverage(map, 2, true); }},
        {"window", [&] { return HexCalc::filterByWindow(map, window, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit of 1 must hold only for the reference run; it goes back to 0 before the
        // rounds, or they would compare one-thread runs with each other.
        Current::thread_limit.store(1);
        const HexCalc::DensityList oneThread = c.filter();
        Current::thread_limit.store(0);
        ASSERT_EQ(oneThread.size(), map.size());
        // The finishing order of pool items varies from run to run, so a single round could pass
        // by luck.
        for (int round = 0; round < 20; ++round) {
            const HexCalc::DensityList pooled = c.filter();
            ASSERT_EQ(pooled.size(), oneThread.size());
            for (size_t i = 0; i < pooled.size(); ++i) {
                ASSERT_EQ(pooled[i].first, oneThread[i].first) << "round " << round << ", entry " << i;
                // memcmp compares bits, so unlike == it tells 0.0F from -0.0F.
                ASSERT_EQ(std::memcmp(&pooled[i].second, &oneThread[i].second, sizeof(float)), 0)
                    << "round " << round << ", entry " << i;
            }
        }
    }
}

}  // namespace
}  // namespace VelnoraCpp
