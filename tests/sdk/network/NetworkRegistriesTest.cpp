/*
 * Checks the network layer's in-memory bookkeeping: download progress with the notifications it
 * posts, retry counts per request kind, and reachability worked out from link flags. Most tests
 * run a table of inputs and expected results through a loop. The retry tests make their own
 * VLNetworkRetryStatus, while progress and reachability go through objects shared by the whole
 * process, so their tests rely on starting with empty tables and no probe. Network conditions are
 * played by injected functions and hand-built interface lists, so no server is needed.
 */
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/network/Reachability.h"
#include "sdk/network/VLNetworkRetryStatus.h"
#include "sdk/network/VLNetworkRetryType.h"
#include "sdk/network/VLNetworkStatus.h"
#include "sdk/network/VLRequestType.h"
#include "tests/sdk/network/NetworkTestSupport.h"

namespace Velnora {
namespace {

using NetworkRegistriesTest = test::NetworkTest;

// The cast needs the stored type to be exactly int64_t: a plain int in the user info would throw,
// as would a missing key.
int64_t userInfoInt(const NotificationUserInfo& info, const NotificationKey& key) {
    return std::any_cast<int64_t>(info.at(key));
}

// Property data and the property list each have a table. A report of -1 means an update is
// waiting, 1 to 99 here mean a running download, and finishing stores 100, which counts as
// neither.
TEST_F(NetworkRegistriesTest, ProgressRegistryAnswersFromItsTwoTables) {
    VLNetworkStatus& status = VLNetworkStatus::shared();
    struct Step {
        std::optional<int64_t> report;  // nothing: finishedDownload
        VLRequestType type;
        bool downloading, update;
        std::optional<int64_t> progress;
    };
    // The order matters, because all rows act on identifier 7 and build on the state left before.
    // For example, -1 after 40 ends the download and raises the update flag, and the 1 that
    // follows clears that flag again.
    const Step steps[] = {
        {40, VLRequestType::propertyData, true, false, 40},
        {-1, VLRequestType::propertyData, false, true, -1},
        {1, VLRequestType::propertyData, true, false, 1},
        {99, VLRequestType::propertyData, true, false, 99},
        {std::nullopt, VLRequestType::propertyData, false, false, 100},
        {-1, VLRequestType::propertyData, false, true, -1},
        {55, VLRequestType::propertyInfo, true, false, 55},
        {std::nullopt, VLRequestType::propertyInfo, false, false, 100},
        // No table: building data answers false like every other kind and posts nothing.
        {10, VLRequestType::buildingData, false, false, std::nullopt},
        {std::nullopt, VLRequestType::buildingData, false, false, std::nullopt},
        {10, VLRequestType::CMSAlerts, false, false, std::nullopt},
        {std::nullopt, VLRequestType::propertyEntities, false, false, std::nullopt},
    };
    // An identifier that was never reported has no progress at all, which is different from a
    // progress of 0.
    EXPECT_EQ(status.getProgress(7, VLRequestType::propertyData), std::nullopt);
    EXPECT_FALSE(status.isDownloading(7, VLRequestType::propertyData));
    EXPECT_FALSE(status.hasUpdate(7, VLRequestType::propertyData));
    for (const Step& step : steps) {
        // 1000 stands for a finishedDownload step in the trace, as no row reports that number.
        SCOPED_TRACE(testing::Message() << static_cast<int>(step.type) << " " << step.report.value_or(1000));
        if (step.report)
            status.updateProgress(7, *step.report, step.type);
        else
            status.finishedDownload(7, step.type);
        EXPECT_EQ(status.isDownloading(7, step.type), step.downloading);
        EXPECT_EQ(status.hasUpdate(7, step.type), step.update);
        EXPECT_EQ(status.getProgress(7, step.type), step.progress);
        // The other identifier and the other table stay untouched.
        EXPECT_EQ(status.getProgress(8, step.type), std::nullopt);
    }
    // The rows after the last property data report dealt with other kinds, so its -1 must still be
    // there beside the list's 100.
    EXPECT_EQ(status.getProgress(7, VLRequestType::propertyData), -1);
    EXPECT_EQ(status.getProgress(7, VLRequestType::propertyInfo), 100);
}

TEST_F(NetworkRegistriesTest, EveryTableChangePostsDataDownloadWithItsUserInfo) {
    VLNetworkStatus& status = VLNetworkStatus::shared();
    // Five calls give three posts: the two building data calls change no table and so stay silent.
    status.updateProgress(7, -1, VLRequestType::propertyData);
    status.updateProgress(7, 40, VLRequestType::propertyInfo);
    status.updateProgress(9, 10, VLRequestType::buildingData);
    status.finishedDownload(9, VLRequestType::buildingData);
    status.finishedDownload(7, VLRequestType::propertyData);

    const auto posts = notifications_->posts();
    ASSERT_EQ(posts.size(), 3U);
    for (const auto& post : posts) EXPECT_EQ(post.type, 15);
    // This key is spelled out as text, which ties the test to the exact name receivers look up.
    const NotificationKey dataId{std::string("com.velnora.core.data.id")};
    const NotificationKey requestType = notificationKey(VLCoreNotificationObjKey::requestType);
    const NotificationKey progress = notificationKey(VLCoreNotificationObjKey::progress);
    ASSERT_TRUE(posts[0].userInfo.has_value());
    EXPECT_EQ(posts[0].userInfo->size(), 3U);
    EXPECT_EQ(userInfoInt(*posts[0].userInfo, dataId), 7);
    EXPECT_EQ(userInfoInt(*posts[0].userInfo, requestType), 1);
    EXPECT_EQ(userInfoInt(*posts[0].userInfo, progress), -1);
    // A change to the property list is announced without user info, so a receiver cannot read the
    // progress from the notification.
    EXPECT_FALSE(posts[1].userInfo.has_value());
    ASSERT_TRUE(posts[2].userInfo.has_value());
    EXPECT_EQ(posts[2].userInfo->size(), 3U);
    EXPECT_EQ(userInfoInt(*posts[2].userInfo, dataId), 7);
    EXPECT_EQ(userInfoInt(*posts[2].userInfo, requestType), 1);
    // Finishing is announced as an ordinary progress of 100 and has no notification type of its
    // own.
    EXPECT_EQ(userInfoInt(*posts[2].userInfo, progress), 100);
}

// The property list has a single count without an identifier. Adding changes it only when it is 0
// or below -1; a positive count and -1, which means always, are kept. A retry lowers positive
// counts only.
TEST_F(NetworkRegistriesTest, PropertyListRetryCountAddsOnlyOverAnInactiveCountAndCountsDown) {
    struct Case {
        int64_t held, added;
        int64_t afterTryAdding, afterOneRetry;
    };
    // In {5, 3, 5, 4} the held 5 wins over the added 3 and one retry makes it 4. In {-2, 3, 3, 2}
    // the held -2 counts as inactive, so the 3 is taken.
    const Case cases[] = {
        {0, 3, 3, 2}, {-1, 3, -1, -1}, {5, 3, 5, 4}, {-2, 3, 3, 2},
        {1, 3, 1, 0}, {0, -1, -1, -1}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " + " << c.added);
        VLNetworkRetryStatus policies;
        policies.overrideRetryPolicyForInfo(c.held);
        EXPECT_EQ(policies.propertyInfo(), c.held);
        policies.tryAddingRetryPolicyForInfo(c.added);
        EXPECT_EQ(policies.propertyInfo(), c.afterTryAdding);
        policies.retry(std::nullopt, VLRequestType::propertyInfo);
        EXPECT_EQ(policies.propertyInfo(), c.afterOneRetry);
    }

    VLNetworkRetryStatus policies;
    policies.overrideRetryPolicyForInfo(2);
    // The count stops at 0. One step further would be -1 and turn a used-up policy into an endless
    // one.
    const int64_t expected[] = {1, 0, 0};
    for (const int64_t count : expected) {
        policies.retry(std::nullopt, VLRequestType::propertyInfo);
        EXPECT_EQ(policies.propertyInfo(), count);
    }
    policies.overrideRetryPolicyForInfo(static_cast<int64_t>(VLNetworkRetryType::always));
    for (int i = 0; i < 5; ++i) policies.retry(std::nullopt, VLRequestType::propertyInfo);
    EXPECT_EQ(policies.propertyInfo(), -1);
    // The identifier 99 plays no part for the list kind, and removal clears even an endless
    // policy.
    policies.removeRetryPolicy(VLRequestType::propertyInfo, 99);
    EXPECT_EQ(policies.propertyInfo(), 0);
    // Unlike tryAddingRetryPolicyForInfo, the override replaces a positive count, here 4 with 0.
    policies.overrideRetryPolicyForInfo(4);
    policies.overrideRetryPolicyForInfo(0);
    EXPECT_EQ(policies.propertyInfo(), 0);

    EXPECT_EQ(retryTypeFromRaw(-1), VLNetworkRetryType::always);
    // Only -1 has a named type; plain counts such as 0 and 1 convert to nothing.
    for (const int64_t raw : {0, 1, -2}) EXPECT_FALSE(retryTypeFromRaw(raw).has_value()) << raw;
}

TEST_F(NetworkRegistriesTest, DataRetryPoliciesLiveUntilCountedOutRemovedOrReplaced) {
    // A policy made with n retries survives n + 1 calls of retry; the count seen after each call.
    struct Case {
        int64_t retryTimes;
        std::vector<std::optional<int64_t>> counts;  // nothing: removed
    };
    // With 1, the first call lowers the count to 0 and keeps the record, and the second finds 0
    // and removes it. Negative counts are never lowered, so -3 stays as it is and not just -1.
    const Case cases[] = {
        {1, {0, std::nullopt}}, {2, {1, 0, std::nullopt}}, {0, {std::nullopt}}, {-1, {-1, -1, -1}},
        {-3, {-3, -3}},
    };
    for (const VLRequestType type : {VLRequestType::propertyData, VLRequestType::buildingData}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(type) << " " << c.retryTimes);
            VLNetworkRetryStatus policies;
            // The arguments are the identifier, the language, the retry count and the completion,
            // which may be null.
            policies.overrideRetryPolicy(
                type, std::make_shared<VLNetworkDataRetryDetail>(5, 1, c.retryTimes, nullptr));
            for (const std::optional<int64_t>& count : c.counts) {
                policies.retry(5, type);
                const auto policy = policies.getRetryDetail(5, type);
                EXPECT_EQ(policy ? std::optional<int64_t>(policy->retryTimes()) : std::nullopt, count);
                // The list of identifiers has to agree with the lookup, so a counted-out record
                // must vanish from both.
                const std::vector<int64_t> listed =
                    type == VLRequestType::propertyData ? policies.propertyData() : policies.buildingData();
                EXPECT_EQ(listed, count ? std::vector<int64_t>{5} : std::vector<int64_t>{});
            }
        }
    }

    VLNetworkRetryStatus policies;
    bool kept = false;
    policies.tryAddingRetryPolicy(VLRequestType::propertyData, std::make_shared<VLNetworkDataRetryDetail>(
                                                                   5, 1, 1, [&kept](bool) { kept = true; }));
    // The same identifier with another language and count: the record already held wins, so the
    // checks below find language 1, count 1 and the first completion.
    policies.tryAddingRetryPolicy(VLRequestType::propertyData,
                                  std::make_shared<VLNetworkDataRetryDetail>(5, 2, 9, nullptr));
    const auto stored = policies.getRetryDetail(5, VLRequestType::propertyData);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->retryTimes(), 1);
    EXPECT_EQ(stored->language, 1);
    ASSERT_TRUE(stored->completion());
    // Calling it proves that the stored completion is the first record's and not just some
    // non-null function.
    stored->completion()(true);
    EXPECT_TRUE(kept);
    // The record handed out is the stored one: a change through it is what the next retry sees.
    stored->setRetryTimes(3);
    policies.retry(5, VLRequestType::propertyData);
    EXPECT_EQ(policies.getRetryDetail(5, VLRequestType::propertyData)->retryTimes(), 2);
    // Overriding replaces a record that still has retries left, where tryAddingRetryPolicy left it
    // alone.
    policies.overrideRetryPolicy(VLRequestType::propertyData,
                                 std::make_shared<VLNetworkDataRetryDetail>(5, 2, 9, nullptr));
    EXPECT_EQ(policies.getRetryDetail(5, VLRequestType::propertyData)->retryTimes(), 9);
    // Property data and building data are kept apart, so the same identifier can have a policy in
    // one and none in the other.
    EXPECT_EQ(policies.getRetryDetail(5, VLRequestType::buildingData), nullptr);

    // No identifier means 0.
    policies.overrideRetryPolicy(VLRequestType::buildingData,
                                 std::make_shared<VLNetworkDataRetryDetail>(0, 1, 1, nullptr));
    policies.overrideRetryPolicy(VLRequestType::buildingData,
                                 std::make_shared<VLNetworkDataRetryDetail>(8, 1, 1, nullptr));
    // Lowers the record with identifier 0 from 1 to 0; the record with identifier 8 shows that no
    // others are touched.
    policies.retry(std::nullopt, VLRequestType::buildingData);
    EXPECT_EQ(policies.getRetryDetail(0, VLRequestType::buildingData)->retryTimes(), 0);
    policies.removeRetryPolicy(VLRequestType::buildingData, std::nullopt);
    EXPECT_EQ(policies.getRetryDetail(0, VLRequestType::buildingData), nullptr);
    EXPECT_EQ(policies.buildingData(), std::vector<int64_t>{8});
}

TEST_F(NetworkRegistriesTest, RetryPoliciesIgnoreOtherKindsAndLogMisuseOfTheListKind) {
    VLNetworkRetryStatus policies;
    policies.overrideRetryPolicyForInfo(2);
    policies.overrideRetryPolicy(VLRequestType::propertyData,
                                 std::make_shared<VLNetworkDataRetryDetail>(5, 1, 1, nullptr));
    for (const VLRequestType other : {VLRequestType::buildingListFiles, VLRequestType::CMSAlerts,
                                      VLRequestType::CMSDestinationInstruction}) {
        SCOPED_TRACE(static_cast<int>(other));
        // Identifier 5 is also held under property data, so a call that fell through to that table
        // would change its count of 1 or remove it.
        policies.overrideRetryPolicy(other, std::make_shared<VLNetworkDataRetryDetail>(5, 1, 4, nullptr));
        policies.tryAddingRetryPolicy(other, std::make_shared<VLNetworkDataRetryDetail>(6, 1, 4, nullptr));
        policies.retry(5, other);
        policies.removeRetryPolicy(other, 5);
        EXPECT_EQ(policies.getRetryDetail(5, other), nullptr);
    }
    EXPECT_EQ(policies.propertyInfo(), 2);
    EXPECT_EQ(policies.propertyData(), std::vector<int64_t>{5});
    EXPECT_EQ(policies.getRetryDetail(5, VLRequestType::propertyData)->retryTimes(), 1);
    EXPECT_TRUE(policies.buildingData().empty());

    struct Case {
        std::function<void()> call;
        std::string line;
    };
    // The list kind has a count and no records, so calls that take or return a record are misuse:
    // they log a line and change nothing. Adding and overriding log the same advice.
    const Case cases[] = {
        {[&] { EXPECT_EQ(policies.getRetryDetail(5, VLRequestType::propertyInfo), nullptr); },
         "Passed In PropertyInfo as a type"},
        {[&] {
             policies.overrideRetryPolicy(VLRequestType::propertyInfo,
                                          std::make_shared<VLNetworkDataRetryDetail>(5, 1, 7, nullptr));
         },
         "Please call overrideRetryPolicyForInfo instead."},
        {[&] {
             policies.tryAddingRetryPolicy(VLRequestType::propertyInfo,
                                           std::make_shared<VLNetworkDataRetryDetail>(5, 1, 7, nullptr));
         },
         "Please call overrideRetryPolicyForInfo instead."},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        // Run inside the capture, as the lambdas only hold the call until now.
        c.call();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_NE(log.find("|🚫|"), std::string::npos) << log;
    }
    // The count of 7 passed in the misused calls has reached neither the list's count nor the
    // record for identifier 5.
    EXPECT_EQ(policies.propertyInfo(), 2);
    EXPECT_EQ(policies.getRetryDetail(5, VLRequestType::propertyData)->retryTimes(), 1);
}

TEST_F(NetworkRegistriesTest, ReachabilityMapsTheLinkFlagsAndWritesOneLineWhenReachable) {
    testing::internal::CaptureStdout();
    // Without a probe the answer is a value of its own, not notReachable, and nothing is printed.
    EXPECT_EQ(Reachability::shared().checkReachable(), IsReachable::probeUnavailable);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    struct Case {
        std::optional<uint32_t> flags;
        IsReachable expected;
        std::string line;
    };
    // The printed line is the flags in decimal: 262146 is 262144 for cellular plus 2 for
    // reachable, and 65547 is 65536 + 8 + 2 + 1. A required connection outweighs the reachable
    // flag, and cellular alone is not enough.
    const Case cases[] = {
        {Reachability::kReachable, IsReachable::reachableViaWiFi, "2\n"},
        {Reachability::kReachable | Reachability::kIsCellular, IsReachable::reachableViaCellular, "262146\n"},
        // Flags that take no part in the answer.
        {Reachability::kReachable | 0x1 | 0x8 | 0x10000, IsReachable::reachableViaWiFi, "65547\n"},
        {Reachability::kReachable | Reachability::kConnectionRequired, IsReachable::notReachable, ""},
        {Reachability::kConnectionRequired | Reachability::kIsCellular, IsReachable::notReachable, ""},
        {Reachability::kIsCellular, IsReachable::notReachable, ""},
        {0U, IsReachable::notReachable, ""},
        {std::nullopt, IsReachable::notReachable, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags.value_or(0xffffffff));
        Reachability::shared().setProbe([flags = c.flags] { return flags; });
        testing::internal::CaptureStdout();
        EXPECT_EQ(Reachability::shared().checkReachable(), c.expected);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    }
    // Taking the probe away brings back probeUnavailable, whereas a probe that returns no flags
    // gave notReachable above.
    Reachability::shared().setProbe(nullptr);
    EXPECT_EQ(Reachability::shared().checkReachable(), IsReachable::probeUnavailable);

    // The raw values run from 1 to 4, so a zero-initialised number is not a valid answer.
    for (const int64_t raw : {0, 5, -1}) EXPECT_FALSE(isReachableFromRaw(raw).has_value()) << raw;
    for (const int64_t raw : {1, 2, 3, 4}) EXPECT_EQ(static_cast<int64_t>(*isReachableFromRaw(raw)), raw);
}

TEST_F(NetworkRegistriesTest, HostProbeNeedsTheHostToResolveAndALinkToBeUp) {
    struct Case {
        bool resolves, link;
        IsReachable expected;
    };
    // Both checks have to pass; either one failing gives the same notReachable as both failing.
    const Case cases[] = {
        {true, true, IsReachable::reachableViaWiFi},
        {false, true, IsReachable::notReachable},
        {true, false, IsReachable::notReachable},
        {false, false, IsReachable::notReachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.resolves << c.link);
        std::string asked;
        Reachability::LinkChecks checks;
        checks.resolves = [&asked, resolves = c.resolves](const std::string& host) {
            asked = host;
            return resolves;
        };
        checks.hasLink = [link = c.link] { return link; };
        Reachability::shared().setProbe(Reachability::hostProbe("probe.example", checks));
        testing::internal::CaptureStdout();
        EXPECT_EQ(Reachability::shared().checkReachable(), c.expected);
        // The output is dropped, but the capture must be ended because only one can be active at a
        // time.
        testing::internal::GetCapturedStdout();
        // Without a link the test leaves open whether the host is looked up at all.
        if (c.link) {
            EXPECT_EQ(asked, "probe.example");
        }
    }
    // A probe missing one of its checks cannot read the flags.
    Reachability::shared().setProbe(Reachability::hostProbe("probe.example", Reachability::LinkChecks{}));
    // A default LinkChecks holds two empty functions. The probe itself is set, so the answer is
    // notReachable and not probeUnavailable.
    EXPECT_EQ(Reachability::shared().checkReachable(), IsReachable::notReachable);
}

TEST_F(NetworkRegistriesTest, OnlyAnUpAndRunningInterfaceOtherThanLoopbackIsALink) {
    struct Case {
        std::vector<unsigned int> flags;  // one interface each, in list order
        bool link;
    };
    // All three conditions must hold for one and the same interface. In the last row loopback is
    // up and running and the other is only up, which is no link. The row before has its usable
    // interface in third place, so the walk must go on past unsuitable ones.
    const Case cases[] = {
        {{}, false},
        {{IFF_UP | IFF_RUNNING | IFF_LOOPBACK}, false},
        {{IFF_UP}, false},
        {{IFF_RUNNING}, false},
        {{IFF_UP | IFF_RUNNING}, true},
        {{IFF_UP | IFF_RUNNING | IFF_LOOPBACK, 0U, IFF_UP | IFF_RUNNING | IFF_BROADCAST}, true},
        {{IFF_UP | IFF_RUNNING | IFF_LOOPBACK, IFF_UP | IFF_BROADCAST}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags.size());
        // Sized once and never grown, so the pointers between the elements stay valid.
        std::vector<ifaddrs> list(c.flags.size());
        for (size_t i = 0; i < list.size(); ++i) {
            // Names and addresses stay null, so the answer has to come from the flags and the next
            // pointers.
            list[i] = ifaddrs{};
            list[i].ifa_flags = c.flags[i];
            list[i].ifa_next = i + 1 < list.size() ? &list[i + 1] : nullptr;
        }
        // data() of an empty vector need not be null, so the empty list is passed as an explicit
        // null pointer.
        EXPECT_EQ(Reachability::hasUpNonLoopbackInterface(list.empty() ? nullptr : list.data()), c.link);
    }
}

}  // namespace
}  // namespace Velnora
