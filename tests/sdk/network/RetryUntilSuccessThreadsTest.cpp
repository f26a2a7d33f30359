// A property-list policy that retries until success, driven tick by tick (no timer runs): every tick
// starts one synchronisation while they fail, the first success ends the policy, and later ticks start
// nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "platform/DispatchQueue.h"
#include "sdk/network/VLNetworkRetryType.h"
#include "tests/sdk/network/NetworkTestSupport.h"

namespace Velnora {
namespace {

// A network client whose synchronisation fails until its third run.
class SucceedsOnThirdRun : public VLNetworkManager {
  public:
    std::atomic<int> runs{0};
    bool getPropertyAndCategorySync() override { return ++runs == 3; }
};

class RetryUntilSuccessThreadsTest : public test::NetworkTest {
  protected:
    // One tick of the retry timer, and the synchronisation it started run to its end.
    static void tick(VLNetworkManager& client) {
        client.retry().retry();
        DispatchQueue::global(DispatchQos::Background).waitIdle();
    }
};

TEST_F(RetryUntilSuccessThreadsTest, TheFirstSuccessEndsThePolicyAndLaterTicksStartNothing) {
    // -1 retries until success; a count below -1 is kept as it is and behaves the same.
    for (const int64_t retryTimes : {static_cast<int64_t>(VLNetworkRetryType::always), int64_t{-5}}) {
        SCOPED_TRACE(retryTimes);
        const auto client = std::make_shared<SucceedsOnThirdRun>();
        client->createRetryPolicy(true, false, retryTimes, std::nullopt, std::nullopt,
                                  VLRequestType::propertyInfo, nullptr);
        for (int run = 1; run <= 2; ++run) {
            tick(*client);
            EXPECT_EQ(client->runs.load(), run);
            EXPECT_EQ(client->retryStatus().propertyInfo(), retryTimes);  // a failure changes nothing
        }
        tick(*client);
        EXPECT_EQ(client->runs.load(), 3);
        EXPECT_EQ(client->retryStatus().propertyInfo(), 0);
        for (int later = 0; later < 3; ++later) tick(*client);
        EXPECT_EQ(client->runs.load(), 3);
        EXPECT_FALSE(client->retry().isRunning());
    }
}

}  // namespace
}  // namespace Velnora
