#include <gtest/gtest.h>

#include <any>
#include <string>

#include "sdk/network/Reachability.h"
#include "sdk/network/VLNetworkRetryStatus.h"
#include "sdk/network/VLNetworkRetryType.h"
#include "sdk/network/VLNetworkStatus.h"
#include "sdk/network/VLRequestType.h"
#include "tests/sdk/network/NetworkTestSupport.h"

namespace Velnora {
namespace {

using NetworkRegistriesTest = test::NetworkTest;

TEST_F(NetworkRegistriesTest, ProgressRegistryKeepsTwoTablesAndPostsDataDownload) {
    VLNetworkStatus& status = VLNetworkStatus::shared();
    EXPECT_FALSE(status.getProgress(7, VLRequestType::propertyData).has_value());
    EXPECT_FALSE(status.isDownloading(7, VLRequestType::propertyData));
    EXPECT_FALSE(status.hasUpdate(7, VLRequestType::propertyData));

    status.updateProgress(7, -1, VLRequestType::propertyData);
    EXPECT_TRUE(status.hasUpdate(7, VLRequestType::propertyData));
    EXPECT_FALSE(status.isDownloading(7, VLRequestType::propertyData));
    status.updateProgress(7, 40, VLRequestType::propertyInfo);
    EXPECT_EQ(status.getProgress(7, VLRequestType::propertyData), -1);
    EXPECT_EQ(status.getProgress(7, VLRequestType::propertyInfo), 40);
    status.finishedDownload(7, VLRequestType::propertyData);
    EXPECT_EQ(status.getProgress(7, VLRequestType::propertyData), 100);
    EXPECT_TRUE(status.isDownloading(7, VLRequestType::propertyData));

    // Types without a table.
    status.updateProgress(8, 10, VLRequestType::buildingData);
    EXPECT_TRUE(status.isDownloading(8, VLRequestType::buildingData));
    EXPECT_TRUE(status.hasUpdate(8, VLRequestType::buildingData));
    EXPECT_FALSE(status.getProgress(8, VLRequestType::buildingData).has_value());
    EXPECT_FALSE(status.isDownloading(8, VLRequestType::CMSAlerts));

    const auto posts = notifications_->posts();
    ASSERT_EQ(posts.size(), 3U);
    for (const auto& post : posts) EXPECT_EQ(post.type, 15);
    ASSERT_TRUE(posts[0].userInfo.has_value());
    const NotificationUserInfo& first = *posts[0].userInfo;
    EXPECT_EQ(std::any_cast<int64_t>(first.at(NotificationKey{std::string("com.velnora.core.data.id")})), 7);
    EXPECT_EQ(std::any_cast<int64_t>(first.at(notificationKey(VLCoreNotificationObjKey::progress))), -1);
    EXPECT_EQ(std::any_cast<int64_t>(first.at(notificationKey(VLCoreNotificationObjKey::requestType))), 1);
    EXPECT_FALSE(posts[1].userInfo.has_value());
    EXPECT_EQ(
        std::any_cast<int64_t>(posts[2].userInfo->at(notificationKey(VLCoreNotificationObjKey::progress))),
        100);
}

TEST_F(NetworkRegistriesTest, PropertyListRetryCountCountsDownAndKeepsAnActivePolicy) {
    VLNetworkRetryStatus policies;
    policies.overrideRetryPolicyForInfo(2);
    policies.tryAddingRetryPolicyForInfo(9);  // 2 is active
    EXPECT_EQ(policies.propertyInfo(), 2);
    policies.retry(std::nullopt, VLRequestType::propertyInfo);
    policies.retry(std::nullopt, VLRequestType::propertyInfo);
    policies.retry(std::nullopt, VLRequestType::propertyInfo);
    EXPECT_EQ(policies.propertyInfo(), 0);
    policies.tryAddingRetryPolicyForInfo(static_cast<int64_t>(VLNetworkRetryType::always));
    policies.retry(std::nullopt, VLRequestType::propertyInfo);
    EXPECT_EQ(policies.propertyInfo(), -1);
    policies.tryAddingRetryPolicyForInfo(3);
    EXPECT_EQ(policies.propertyInfo(), -1);
    policies.overrideRetryPolicyForInfo(-2);  // below -1: not active, never counts down to 0
    policies.retry(std::nullopt, VLRequestType::propertyInfo);
    EXPECT_EQ(policies.propertyInfo(), -2);
    policies.tryAddingRetryPolicyForInfo(4);
    EXPECT_EQ(policies.propertyInfo(), 4);
    policies.removeRetryPolicy(VLRequestType::propertyInfo, 99);
    EXPECT_EQ(policies.propertyInfo(), 0);
}

TEST_F(NetworkRegistriesTest, DataRetryPoliciesAreKeptPerIdentifierAndKind) {
    VLNetworkRetryStatus policies;
    policies.overrideRetryPolicy(VLRequestType::propertyData, {5, 1, 1, nullptr});
    policies.tryAddingRetryPolicy(VLRequestType::propertyData, {5, 2, 9, nullptr});
    EXPECT_EQ(policies.retryPolicy(VLRequestType::propertyData, 5)->retryTimes, 1);
    EXPECT_FALSE(policies.retryPolicy(VLRequestType::buildingData, 5).has_value());
    policies.overrideRetryPolicy(VLRequestType::propertyInfo, {5, 1, 1, nullptr});  // logged, not stored
    EXPECT_EQ(policies.propertyInfo(), 0);

    policies.retry(5, VLRequestType::propertyData);
    EXPECT_EQ(policies.retryPolicy(VLRequestType::propertyData, 5)->retryTimes, 0);
    policies.retry(5, VLRequestType::propertyData);
    EXPECT_FALSE(policies.retryPolicy(VLRequestType::propertyData, 5).has_value());

    policies.overrideRetryPolicy(VLRequestType::buildingData, {8, 1, -1, nullptr});
    policies.retry(8, VLRequestType::buildingData);
    EXPECT_EQ(policies.retryPolicy(VLRequestType::buildingData, 8)->retryTimes, -1);
    policies.overrideRetryPolicy(VLRequestType::buildingData, {0, 1, 3, nullptr});
    policies.removeRetryPolicy(VLRequestType::buildingData, std::nullopt);  // no id means 0
    EXPECT_FALSE(policies.retryPolicy(VLRequestType::buildingData, 0).has_value());
    EXPECT_TRUE(policies.retryPolicy(VLRequestType::buildingData, 8).has_value());
}

TEST_F(NetworkRegistriesTest, ReachabilityMapsTheLinkFlags) {
    EXPECT_EQ(Reachability::shared().checkReachable(), IsReachable::probeUnavailable);
    struct Case {
        std::optional<uint32_t> flags;
        IsReachable expected;
    };
    const Case cases[] = {
        {Reachability::kReachable, IsReachable::reachableViaWiFi},
        {Reachability::kReachable | Reachability::kIsCellular, IsReachable::reachableViaCellular},
        {Reachability::kReachable | Reachability::kConnectionRequired, IsReachable::notReachable},
        {Reachability::kConnectionRequired | Reachability::kIsCellular, IsReachable::notReachable},
        {0U, IsReachable::notReachable},
        {std::nullopt, IsReachable::notReachable},
    };
    for (const Case& c : cases) {
        Reachability::shared().setProbe([flags = c.flags] { return flags; });
        EXPECT_EQ(Reachability::shared().checkReachable(), c.expected);
    }
    EXPECT_FALSE(isReachableFromRaw(0).has_value());
    EXPECT_FALSE(isReachableFromRaw(5).has_value());
    EXPECT_EQ(isReachableFromRaw(3), IsReachable::notReachable);
}

}  // namespace
}  // namespace Velnora
