#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingManager.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {
namespace {

constexpr int kThreads = 6;
constexpr int kIds = 4;
constexpr int kNodes = 12;
constexpr int kRounds = 300;

// Every writer stores the same cost for a given (id, a, b), so a read either misses or sees exactly it.
float costOf(int id, int a, int b) { return static_cast<float>(id * 10000 + a * 100 + b); }

// Starts `work(thread index)` on kThreads threads at once and waits for all of them; a deadlock fails the
// test instead of hanging it.
template <typename Work>
void runTogether(Work work) {
    std::atomic<bool> go{false};
    std::vector<std::unique_ptr<TestSupport::Background>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.push_back(std::make_unique<TestSupport::Background>([&go, &work, t] {
            while (!go.load()) {
            }
            work(t);
        }));
    }
    go.store(true);
    for (auto& thread : threads) EXPECT_TRUE(thread->join());
}

TEST(ThreadSafeDistanceMapsConcurrencyTest, RacingFirstWritesToNewMapsLoseNothing) {
    ThreadSafeDistanceMaps maps;
    // All threads create the same maps at the same moment, each writing its own nodes' links.
    runTogether([&](int t) {
        for (int id = 0; id < kIds; ++id) {
            if (t % 2 == 0) maps.initBuilding(id);
            for (int b = 0; b < kNodes; ++b) {
                maps.addToProperty(id, t, b, costOf(id, t, b));
                maps.addToBuilding(id, t, b, costOf(id, t, b));
            }
        }
    });
    for (int id = 0; id < kIds; ++id) {
        for (int a = 0; a < kThreads; ++a) {
            for (int b = 0; b < kNodes; ++b) {
                ASSERT_EQ(maps.getPropertyLink(id, a, b), costOf(id, a, b));
                ASSERT_EQ(maps.getBuildingLink(id, a, b), costOf(id, a, b));
            }
        }
    }
}

TEST(ThreadSafeDistanceMapsConcurrencyTest, AddsReadsInitsAndUnloadsMixFromManyThreads) {
    RoutingManager manager{MapDataManager::getInstance()};
    ThreadSafeDistanceMaps& maps = manager.getDistanceMaps();
    std::atomic<int> wrongReads{0};
    runTogether([&](int t) {
        for (int round = 0; round < kRounds; ++round) {
            const int id = (t + round) % kIds;
            const int a = round % kNodes;
            const int b = (round * 7 + t) % kNodes;
            switch ((t + round) % 5) {
                case 0:
                    maps.addToProperty(id, a, b, costOf(id, a, b));
                    maps.addToBuilding(id, a, b, costOf(id, a, b));
                    break;
                case 1:
                    maps.initProperty(id);
                    maps.initBuilding(id);
                    break;
                case 2:
                    // The unload path the map-data manager takes, on its own thread.
                    if (round % 3 == 0) manager.unloadProperty(id);
                    if (round % 4 == 0) manager.unloadBuilding(id);
                    break;
                default: {
                    const std::optional<float> p = maps.getPropertyLink(id, a, b);
                    const std::optional<float> q = maps.getBuildingLink(id, a, b);
                    if ((p && *p != costOf(id, a, b)) || (q && *q != costOf(id, a, b))) ++wrongReads;
                    (void)maps.hasProperty(id);
                    (void)maps.hasBuilding(id);
                }
            }
        }
    });
    EXPECT_EQ(wrongReads.load(), 0);

    // After the storm the caches still work as a fresh one does.
    for (int id = 0; id < kIds; ++id) {
        manager.unloadProperty(id);
        manager.unloadBuilding(id);
        EXPECT_FALSE(maps.hasProperty(id));
        EXPECT_FALSE(maps.hasBuilding(id));
        maps.addToBuilding(id, 1, 2, costOf(id, 1, 2));
        EXPECT_EQ(maps.getBuildingLink(id, 1, 2), costOf(id, 1, 2));
        EXPECT_EQ(maps.getBuildingLink(id, 2, 1), std::nullopt);
    }
}

}  // namespace
}  // namespace VelnoraCpp
