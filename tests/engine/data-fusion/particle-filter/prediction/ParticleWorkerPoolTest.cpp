/*
 * Checks that a worker pool calls its function exactly once for each index below the count, and in
 * ascending order when the thread limit is one. The limit is global state, so the fixture sets it
 * back to 0 after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <vector>

#include "engine/core/Current.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ParticleWorkerPool.h"

namespace VelnoraCpp {
namespace {

class ParticleWorkerPoolTest : public ::testing::Test {
  protected:
    void TearDown() override { Current::thread_limit = 0; }
};

TEST_F(ParticleWorkerPoolTest, EveryIndexRunsOnceOnEachCall) {
    ParticleWorkerPool pool(8);
    EXPECT_EQ(pool.getNumThreads(), Current::getNumThreads(8));
    for (const size_t count : {size_t{0}, size_t{1}, size_t{7}, size_t{5000}}) {
        SCOPED_TRACE(count);
        // Atomic counters, because several workers may call the function at once.
        std::vector<std::atomic<int>> runs(count);
        pool.forEachIndex(count, [&](size_t i) { runs[i].fetch_add(1); });
        for (size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << i;
    }
}

TEST_F(ParticleWorkerPoolTest, OneThreadRunsTheIndicesInOrder) {
    ParticleWorkerPool pool(8);
    // A limit set after the pool was made holds for the next call.
    Current::thread_limit = 1;
    // A plain vector needs no lock here, as one thread makes all the calls.
    std::vector<size_t> order;
    pool.forEachIndex(1000, [&](size_t i) { order.push_back(i); });
    ASSERT_EQ(order.size(), 1000u);
    for (size_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], i);
}

}  // namespace
}  // namespace VelnoraCpp
