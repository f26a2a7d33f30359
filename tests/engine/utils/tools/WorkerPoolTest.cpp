#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/utils/tools/WorkerPool.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {
namespace {

// How often each index of a run was called; shared so that a stuck run cannot outlive it.
struct Calls {
    explicit Calls(size_t count) : perItem(count) {}
    std::vector<std::atomic<int>> perItem;
};

TEST(WorkerPoolTest, EveryItemRunsOnceBeforeTheCallReturns) {
    struct Case {
        size_t count;
        unsigned threads;
    };
    const unsigned many = std::thread::hardware_concurrency() + 8;
    const std::vector<Case> cases = {{0, 4}, {1, 4}, {7, 0}, {7, 1}, {3, 8}, {500, 4}, {500, many}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " items, " + std::to_string(c.threads) + " threads");
        Calls calls(c.count);
        WorkerPool::run(c.count, c.threads, [&calls](size_t i) { calls.perItem[i].fetch_add(1); });
        for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(calls.perItem[i].load(), 1) << i;
    }
}

TEST(WorkerPoolTest, OneThreadRunsTheItemsInOrderOnTheCaller) {
    std::vector<size_t> order;
    const std::thread::id caller = std::this_thread::get_id();
    bool onCaller = true;
    WorkerPool::run(5, 1, [&](size_t i) {
        order.push_back(i);
        onCaller = onCaller && std::this_thread::get_id() == caller;
    });
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(onCaller);
}

// Items that run searches of their own on the same pool, from more callers than the pool has threads:
// each call takes its own items when no pool thread is free, so all of them finish.
TEST(WorkerPoolTest, CallsFromInsideItemsAndFromManyThreadsAllFinish) {
    constexpr size_t kOuter = 40;
    constexpr size_t kInner = 30;
    const unsigned threads = std::thread::hardware_concurrency() + 4;
    const auto calls = std::make_shared<Calls>(kOuter * kInner * 3);
    std::vector<std::unique_ptr<TestSupport::Background>> callers;
    for (size_t t = 0; t < 3; ++t) {
        callers.push_back(std::make_unique<TestSupport::Background>([calls, threads, t] {
            WorkerPool::run(kOuter, threads, [&calls, threads, t](size_t outer) {
                WorkerPool::run(kInner, threads, [&calls, t, outer](size_t inner) {
                    calls->perItem[(t * kOuter + outer) * kInner + inner].fetch_add(1);
                });
            });
        }));
    }
    for (auto& caller : callers) ASSERT_TRUE(caller->join());
    for (size_t i = 0; i < calls->perItem.size(); ++i) ASSERT_EQ(calls->perItem[i].load(), 1) << i;
}

// An item's exception reaches the caller after every item has run, at any thread count, also from a call
// made inside another call's item.
TEST(WorkerPoolTest, AnItemsExceptionIsThrownOnTheCallerAfterEveryItemRan) {
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        Calls calls(50);
        const auto throwing = [&calls](size_t i) {
            calls.perItem[i].fetch_add(1);
            if (i % 10 == 3) throw std::runtime_error("item " + std::to_string(i));
        };
        EXPECT_THROW(WorkerPool::run(50, threads, throwing), std::runtime_error);
        for (size_t i = 0; i < 50; ++i) ASSERT_EQ(calls.perItem[i].load(), 1) << i;

        std::atomic<int> caught{0};
        WorkerPool::run(8, threads, [&](size_t) {
            try {
                WorkerPool::run(10, threads, [](size_t i) {
                    if (i == 7) throw std::runtime_error("inner");
                });
            } catch (const std::runtime_error&) {
                caught.fetch_add(1);
            }
        });
        EXPECT_EQ(caught.load(), 8);
    }
}

}  // namespace
}  // namespace VelnoraCpp
