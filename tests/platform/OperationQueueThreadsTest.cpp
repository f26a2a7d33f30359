#include "platform/OperationQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "tests/platform/Overlap.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::Gate;
using VelnoraCpp::TestSupport::waitUntil;

TEST(OperationQueueThreadsTest, RunsAtMostTheLimitAtOnceAndWaitsForAllToFinish) {
    struct Case {
        int limit;
        int operations;
    };
    for (const Case c : {Case{5, 12}, Case{1, 3}, Case{3, 3}}) {
        SCOPED_TRACE(c.limit);
        OperationQueue queue("limited");
        queue.setMaxConcurrentOperationCount(c.limit);
        EXPECT_EQ(queue.maxConcurrentOperationCount(), c.limit);
        auto release = std::make_shared<Gate>();
        TestSupport::Overlap overlap;
        std::atomic<int> finished{0};
        for (int i = 0; i < c.operations; ++i) {
            queue.addOperation([&, release] {
                overlap.enter();
                release->wait();
                overlap.leave();
                ++finished;
            });
        }
        ASSERT_TRUE(waitUntil([&] { return overlap.active == c.limit; }));
        release->open();
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(finished, c.operations);
        EXPECT_EQ(overlap.most, c.limit);
    }
}

TEST(OperationQueueThreadsTest, OperationsStartInTheOrderAddedAndMayAddMore) {
    OperationQueue queue;
    EXPECT_EQ(queue.maxConcurrentOperationCount(), OperationQueue::kDefaultMaxConcurrentOperationCount);
    queue.setMaxConcurrentOperationCount(1);
    // Unlocked on purpose: with a limit of one the sanitizer reports any overlap.
    std::vector<int> order;
    for (int i = 0; i < 50; ++i) {
        queue.addOperation([&, i] {
            order.push_back(i);
            if (i == 49) {
                queue.addOperation([&] { order.push_back(50); });
                queue.waitUntilAllOperationsAreFinished();  // inside an operation: returns at once
            }
        });
    }
    queue.waitUntilAllOperationsAreFinished();
    ASSERT_EQ(order.size(), 51u);
    for (int i = 0; i <= 50; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    queue.setMaxConcurrentOperationCount(0);
    EXPECT_EQ(queue.maxConcurrentOperationCount(), 1);
}

}  // namespace
}  // namespace Velnora
