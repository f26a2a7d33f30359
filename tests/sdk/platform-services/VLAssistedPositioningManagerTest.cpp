#include "sdk/platform-services/VLAssistedPositioningManager.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/utils/tools/EngineClock.h"
#include "tests/sdk/platform-services/PostedNotifications.h"

namespace Velnora::PlatformServicesTest {
namespace {

constexpr int64_t kNearbyEntities = 9;
constexpr int64_t kSelectNearbyEntityRequest = 10;
constexpr int64_t kZoneChange = 11;

using AssistedPositioning = NotificationFixture;

TEST_F(AssistedPositioning, AZoneChangeRequestIsKeptStampedAndPostedWithBothZones) {
    VelnoraCpp::ManualClock clock(1796083200250.0);  // 2026-12-01 00:00:00.25 UTC
    VLAssistedPositioningManager manager;
    const auto from = VLZone::initWithPropertyId_buildingId_floorId(5, 34, 1);
    const auto to = VLZone::initWithPropertyId_buildingId_floorId(5, 34, 2);

    ::testing::internal::CaptureStdout();
    manager.requestZoneChangeConfirmation(from, to);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("ZONECHANGE: ************1796083200.25****************"), std::string::npos) << log;
    EXPECT_NE(log.find("ZONECHANGE: Received request to confirm zone change from 1 | to 2 at 1796083200.25"),
              std::string::npos)
        << log;

    EXPECT_TRUE(manager.requestFloorChangeConfirm());
    EXPECT_EQ(manager.prevZone(), from);
    EXPECT_EQ(manager.newZone(), to);
    EXPECT_EQ(manager.timestamp(), 1796083200250.0);
    const std::vector<Posted> posted = posted_->all();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].type, kZoneChange);
    ASSERT_NE(posted[0].value<std::shared_ptr<VLZone>>(VLCoreNotificationObjKey::prevZone), nullptr);
    EXPECT_EQ(*posted[0].value<std::shared_ptr<VLZone>>(VLCoreNotificationObjKey::prevZone), from);
    EXPECT_EQ(*posted[0].value<std::shared_ptr<VLZone>>(VLCoreNotificationObjKey::newZone), to);
    const auto* when = posted[0].value<double>(VLCoreNotificationObjKey::timestamp);
    ASSERT_NE(when, nullptr);
    EXPECT_EQ(*when, 1796083200250.0);
}

TEST_F(AssistedPositioning, AZoneChangeWithoutBothZonesIsKeptButNotPosted) {
    VLAssistedPositioningManager manager;
    manager.requestZoneChangeConfirmation(nullptr, VLZone::initWithPropertyId_buildingId_floorId(5, 34, 2));
    EXPECT_TRUE(manager.requestFloorChangeConfirm());
    EXPECT_TRUE(posted_->types().empty());
}

TEST_F(AssistedPositioning, EveryNearbyEntityRequestIsPostedWithItsList) {
    VLAssistedPositioningManager manager;
    ::testing::internal::CaptureStdout();
    manager.requestSelectNearbyEntityList({4, 8, 15});
    EXPECT_NE(::testing::internal::GetCapturedStdout().find(
                  "NEARBY: Received request to make a selection from Nearby Entity List"),
              std::string::npos);
    manager.requestSelectNearbyEntityList({});

    EXPECT_TRUE(manager.requestSelectNearbyEntity());
    EXPECT_TRUE(manager.nearbyEntities().empty());
    const std::vector<Posted> posted = posted_->all();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].type, kSelectNearbyEntityRequest);
    EXPECT_EQ(*posted[0].value<std::vector<int64_t>>(VLCoreNotificationObjKey::nearbyEntityList),
              (std::vector<int64_t>{4, 8, 15}));
    ASSERT_NE(posted[1].value<std::vector<int64_t>>(VLCoreNotificationObjKey::nearbyEntityList), nullptr);
    EXPECT_TRUE(posted[1].value<std::vector<int64_t>>(VLCoreNotificationObjKey::nearbyEntityList)->empty());
}

TEST_F(AssistedPositioning, PublishingAnAnswerListPostsWithoutUserInformation) {
    VLAssistedPositioningManager manager;
    manager.setNearbyEntitiesResponse(std::vector<int64_t>{7});
    manager.setNearbyEntitiesResponse(std::vector<int64_t>{7});
    EXPECT_EQ(manager.nearbyEntitiesResponse(), (std::vector<int64_t>{7}));
    const std::vector<Posted> posted = posted_->all();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].type, kNearbyEntities);
    EXPECT_EQ(posted[1].userInfo, std::nullopt);
}

}  // namespace
}  // namespace Velnora::PlatformServicesTest
