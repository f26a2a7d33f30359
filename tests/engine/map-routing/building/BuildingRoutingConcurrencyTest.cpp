/*
 * Checks that searches running in parallel on one BuildingRouting and one distance cache give the
 * same paths as searches run one after another. The expected paths are first computed on a single
 * thread with a cache of their own; then all threads are released together on an empty shared
 * cache and their results are compared pair by pair.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/BuildingRouting.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/SyntheticGridGraph.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {
namespace {

constexpr int kThreads = 4;
constexpr int kPairs = 24;

using BuildingRoutingConcurrencyTest = TestSupport::MapDataFixture;

TEST_F(BuildingRoutingConcurrencyTest, SearchesOnSeveralThreadsSharingOneCacheFindTheSequentialPaths) {
    TestSupport::SyntheticGridSpec spec;
    spec.nodeCount = 600;
    spec.floors = 3;
    TestSupport::SyntheticGridGraph grid(spec);
    // Declared after the graph: empties the manager before the graph goes.
    const TestSupport::ScopedMapData scoped;
    grid.install();
    const InitRouteRequest request(spec.propertyId, spec.buildingId, RouteOptions());
    const BuildingRouting routing(MapDataManager::getInstance());

    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> anyNode(1, grid.nodeCount());
    std::vector<std::pair<int32_t, int32_t>> pairs;
    std::vector<std::vector<int32_t>> expected;
    ThreadSafeDistanceMaps alone;
    for (int k = 0; k < kPairs; ++k) {
        // The order in which the two arguments are drawn is up to the compiler, so start and end
        // may swap between builds. The expected path is computed from the stored pair, so the
        // comparison holds either way.
        pairs.emplace_back(anyNode(random), anyNode(random));
        expected.push_back(
            routing.getAStarRouteBuilding(pairs.back().first, pairs.back().second, request, alone, nullptr));
        ASSERT_FALSE(expected.back().empty());
    }

    // Every thread runs every pair, each from its own starting pair, on one cold cache.
    ThreadSafeDistanceMaps shared;
    // All slots exist before the threads start and each thread writes only to its own row, so the
    // results need no lock. They are read after the joins.
    std::vector<std::vector<std::vector<int32_t>>> found(kThreads, std::vector<std::vector<int32_t>>(kPairs));
    std::atomic<bool> go{false};
    std::vector<std::unique_ptr<TestSupport::Background>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.push_back(std::make_unique<TestSupport::Background>([&, t] {
            // Spinning until the flag is set lets the threads begin nearly together, while the
            // cache is still cold and the most writes collide.
            while (!go.load()) {
            }
            for (int i = 0; i < kPairs; ++i) {
                // The offset makes threads 0 to 3 start at pairs 0, 7, 14 and 21. The modulo wraps
                // round, so each thread still covers all 24 pairs once.
                const int k = (i + 7 * t) % kPairs;
                found[t][k] =
                    routing.getAStarRouteBuilding(pairs[k].first, pairs[k].second, request, shared, nullptr);
            }
        }));
    }
    go.store(true);
    for (auto& thread : threads) ASSERT_TRUE(thread->join());
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kPairs; ++k)
            EXPECT_EQ(found[t][k], expected[k]) << "thread " << t << ", pair " << k;
    }
}

}  // namespace
}  // namespace VelnoraCpp
