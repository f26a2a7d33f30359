// The retry policies and the progress registry used from several threads at once: no count-down is lost,
// a try-add stores exactly one policy, and every registry report lands.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "sdk/network/VLNetworkRetryStatus.h"
#include "sdk/network/VLNetworkStatus.h"
#include "tests/sdk/network/NetworkTestSupport.h"

namespace Velnora {
namespace {

using RetryStatusThreadsTest = test::NetworkTest;

constexpr int kThreads = 6;
// With 6 threads this makes 1200 calls per kind, the number the expected counts and totals below
// are built from.
constexpr int kCallsPerThread = 200;

// Runs `work(thread index)` on kThreads threads that start together.
template <typename Work>
void together(Work work) {
    // The threads hold the flag and the work by reference, which is sound because the joins below
    // finish before this frame ends. The index is copied, since the loop goes on changing it.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&go, &work, t] {
            while (!go.load()) std::this_thread::yield();
            work(t);
        });
    }
    go.store(true);
    for (std::thread& thread : threads) thread.join();
}

TEST_F(RetryStatusThreadsTest, ConcurrentCountDownsAreEachCountedOnce) {
    constexpr int64_t kLeft = 5;
    // 6 * 200 + 5 = 1205, so 1200 count-downs must leave exactly 5. A lost one would leave 6 or
    // more, and the count stays above zero throughout, clear of the values that end a policy or
    // retry until success.
    constexpr int64_t kStart = kThreads * kCallsPerThread + kLeft;
    VLNetworkRetryStatus policies;
    policies.overrideRetryPolicyForInfo(kStart);
    policies.overrideRetryPolicy(VLRequestType::propertyData,
                                 std::make_shared<VLNetworkDataRetryDetail>(5, 1, kStart, nullptr));
    // Taken before the threads start, so they all read one record while it is being counted down.
    const auto held = policies.getRetryDetail(5, VLRequestType::propertyData);
    together([&](int) {
        for (int i = 0; i < kCallsPerThread; ++i) {
            policies.retry(std::nullopt, VLRequestType::propertyInfo);
            policies.retry(5, VLRequestType::propertyData);
            // Readers of the shared record run beside the count-downs.
            EXPECT_GE(held->retryTimes(), kLeft);
        }
    });
    EXPECT_EQ(policies.propertyInfo(), kLeft);
    EXPECT_EQ(policies.getRetryDetail(5, VLRequestType::propertyData)->retryTimes(), kLeft);
}

TEST_F(RetryStatusThreadsTest, ConcurrentTryAddsKeepExactlyOnePolicy) {
    VLNetworkRetryStatus policies;
    std::vector<std::shared_ptr<VLNetworkDataRetryDetail>> offered;
    // The policies share id 8 but are separate objects, with counts 1 to 6, so the one that was
    // stored can be told by its pointer.
    for (int t = 0; t < kThreads; ++t)
        offered.push_back(std::make_shared<VLNetworkDataRetryDetail>(8, 1, t + 1, nullptr));
    together([&](int t) {
        policies.tryAddingRetryPolicy(VLRequestType::buildingData, offered[t]);
        policies.tryAddingRetryPolicyForInfo(t + 1);
    });
    const auto kept = policies.getRetryDetail(8, VLRequestType::buildingData);
    ASSERT_TRUE(kept);
    int matches = 0;
    for (const auto& policy : offered) matches += policy == kept ? 1 : 0;
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(policies.buildingData(), std::vector<int64_t>{8});
    // Which thread wins is open, so any of the offered counts 1 to 6 is right.
    EXPECT_GE(policies.propertyInfo(), 1);
    EXPECT_LE(policies.propertyInfo(), kThreads);
}

TEST_F(RetryStatusThreadsTest, ConcurrentProgressReportsAllLandAndFinishLeavesOneHundred) {
    VLNetworkStatus& status = VLNetworkStatus::shared();
    together([&](int t) {
        for (int i = 1; i <= kCallsPerThread; ++i) {
            // Ids 0 to 5 belong to one thread each, while id 100 is reported by all of them. The
            // last report, 200 % 100, is 0, so the 100 read afterwards can come only from
            // finishing.
            status.updateProgress(t, i % 100, VLRequestType::propertyData);
            status.updateProgress(100, i % 100, VLRequestType::propertyData);
            (void)status.isDownloading(100, VLRequestType::propertyData);
        }
        status.finishedDownload(t, VLRequestType::propertyData);
        status.finishedDownload(100, VLRequestType::propertyData);
    });
    // Id 100 is left out: a slower thread may still report progress on it after another has
    // finished it.
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(status.getProgress(t, VLRequestType::propertyData), 100) << t;
        EXPECT_FALSE(status.isDownloading(t, VLRequestType::propertyData));
    }
    // One post per call: 6 * (2 * 200 + 2) = 2412, with both the progress reports and the finishes
    // counted.
    EXPECT_EQ(notifications_->posts().size(), static_cast<size_t>(kThreads * (2 * kCallsPerThread + 2)));
}

}  // namespace
}  // namespace Velnora
