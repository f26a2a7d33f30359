// The engine's property-list pull as the orchestrator answers it: the network client's whole
// synchronisation against loopback servers, run on the calling thread, and refused at once on the main
// thread (where a blocking run would never end).
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/DispatchQueue.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "tests/sdk/network/ContentServers.h"
#include "tests/sdk/network/NetworkTestSupport.h"

namespace Velnora {
namespace {

class VelnoraCoreSyncApiPropertyListThreadsTest : public test::NetworkTest {
  protected:
    void SetUp() override {
        NetworkTest::SetUp();
        VLNetworkContentDelegate::install(std::make_shared<test::RecordingContent>());
        VLNetworkMapDataStore::install(store_);
        VLNetworkManager::setStatusMessageHandler([this](int64_t type) {
            std::lock_guard<std::mutex> lock(statusMutex_);
            statuses_.push_back(type);
        });
        servers_ = std::make_unique<test::FakeServers>();
        // The orchestrator takes the shared network client made after the servers, with their roots.
        VelnoraCoreSyncApi::resetSharedForTesting();
    }
    void TearDown() override {
        VelnoraCoreSyncApi::resetSharedForTesting();
        servers_.reset();
        NetworkTest::TearDown();
    }
    std::vector<int64_t> takeStatuses() {
        std::lock_guard<std::mutex> lock(statusMutex_);
        return std::exchange(statuses_, {});
    }

    std::unique_ptr<test::FakeServers> servers_;
    const std::shared_ptr<test::RecordingStore> store_ = std::make_shared<test::RecordingStore>();
    std::mutex statusMutex_;
    std::vector<int64_t> statuses_;
};

TEST_F(VelnoraCoreSyncApiPropertyListThreadsTest, OnTheMainThreadThePullAnswersFalseAndDownloadsNothing) {
    bool answer = true;
    DispatchQueue::main().sync(
        [&] { answer = VelnoraCoreSyncApi::shared()->downloadPropertyInfoSyncInternal(); });
    EXPECT_FALSE(answer);
    EXPECT_TRUE(takeStatuses().empty());
    EXPECT_TRUE(servers_->requests("/").empty());
    EXPECT_TRUE(store_->stored.empty());

    // The same pull from an engine worker runs the whole synchronisation and stores the list.
    EXPECT_TRUE(VelnoraCoreSyncApi::shared()->downloadPropertyInfoSyncInternal());
    EXPECT_EQ(takeStatuses(), (std::vector<int64_t>{1, 4, 5, 6, 7}));
    EXPECT_EQ(servers_->requests("PropertyList").size(), 1u);
    ASSERT_EQ(store_->stored.size(), 1u);
    EXPECT_EQ(store_->stored[0].size(), 3u);
}

}  // namespace
}  // namespace Velnora
