/*
 * Checks how the manager passes positioning questions from the engine to the host and the host's
 * answers back. A request is stored in the manager and posted as a notification; a zone answer
 * goes to the bridge and is posted again with the stored zones. The fixture puts a recorder at
 * each exit, one for notifications and one for bridge answers, so both must be installed before a
 * manager is used. The last test runs requests and answers on two threads to check that stored
 * zones stay paired.
 */
#include "sdk/platform-services/VLAssistedPositioningManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/sdk/platform-services/PostedNotifications.h"

namespace Velnora::PlatformServicesTest {
namespace {

// Posts are compared with these plain numbers, so a changed notification type number fails the
// tests.
constexpr int64_t kNearbyEntities = 9;
constexpr int64_t kSelectNearbyEntityRequest = 10;
constexpr int64_t kZoneChange = 11;

// The bridge in the shared instance's place, recording the zone-change answers it is given.
class AnswerRecordingBridge : public VLVelnoraLib {
  public:
    // Keeps the floor number instead of the zone, so expected answers can be written as plain
    // values such as {2, false}.
    struct Answer {
        int64_t floorId;
        bool expired;
        bool operator==(const Answer&) const = default;
    };
    void setZoneChangeConfirmation_expired(const VLZone& zone, bool expired) override {
        answers_.add({zone.floorId(), expired});
    }
    std::vector<Answer> answers() const { return answers_.all(); }

  private:
    VelnoraCpp::TestSupport::Recorded<Answer> answers_;
};

class AssistedPositioning : public NotificationFixture {
  protected:
    void SetUp() override {
        NotificationFixture::SetUp();
        VLVelnoraLib::setSharedInstanceForTesting(bridge_);
    }
    void TearDown() override {
        // The shared instance is cleared before the base fixture removes the notification
        // recorder, so neither recorder stays in place for a later test.
        VLVelnoraLib::setSharedInstanceForTesting(nullptr);
        NotificationFixture::TearDown();
    }

    const std::shared_ptr<AnswerRecordingBridge> bridge_ = std::make_shared<AnswerRecordingBridge>();
};

TEST_F(AssistedPositioning, AZoneChangeRequestIsKeptStampedAndPostedWithBothZones) {
    VelnoraCpp::ManualClock clock(1796083200250.0);  // 2026-12-01 00:00:00.25 UTC
    VLAssistedPositioningManager manager;
    const auto from = VLZone::initWithPropertyId_buildingId_floorId(5, 34, 1);
    const auto to = VLZone::initWithPropertyId_buildingId_floorId(5, 34, 2);

    ::testing::internal::CaptureStdout();
    manager.requestZoneChangeConfirmation(from, to);
    const std::string log = ::testing::internal::GetCapturedStdout();
    // The log gives seconds while the manager and the post keep milliseconds: 1796083200250 / 1000
    // = 1796083200.25. The quarter second shows that the fraction is not cut off.
    EXPECT_NE(log.find("ZONECHANGE: ************1796083200.25****************"), std::string::npos) << log;
    EXPECT_NE(log.find("ZONECHANGE: Received request to confirm zone change from 1 | to 2 at 1796083200.25"),
              std::string::npos)
        << log;

    EXPECT_TRUE(manager.requestFloorChangeConfirm());
    // These compare shared pointers, so the manager must hand back the very zone objects it was
    // given, not equal copies.
    EXPECT_EQ(manager.prevZone(), from);
    EXPECT_EQ(manager.newZone(), to);
    EXPECT_EQ(manager.timestamp(), 1796083200250.0);
    const std::vector<Posted> posted = posted_->all();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].type, kZoneChange);
    // The lookup gives null both for a missing key and for a value stored under another type. This
    // check therefore also fixes the stored type as a shared pointer to a zone, and guards the
    // dereference below.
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
    // The request counts as pending even though one zone is null; only the notification is held
    // back.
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
    // An empty list is still a request: it replaces the three stored entities and is posted like
    // the first.
    manager.requestSelectNearbyEntityList({});

    EXPECT_TRUE(manager.requestSelectNearbyEntity());
    EXPECT_TRUE(manager.nearbyEntities().empty());
    const std::vector<Posted> posted = posted_->all();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].type, kSelectNearbyEntityRequest);
    EXPECT_EQ(*posted[0].value<std::vector<int64_t>>(VLCoreNotificationObjKey::nearbyEntityList),
              (std::vector<int64_t>{4, 8, 15}));
    // The key must be present with an empty vector, which a listener can tell apart from a post
    // that has no list.
    ASSERT_NE(posted[1].value<std::vector<int64_t>>(VLCoreNotificationObjKey::nearbyEntityList), nullptr);
    EXPECT_TRUE(posted[1].value<std::vector<int64_t>>(VLCoreNotificationObjKey::nearbyEntityList)->empty());
}

TEST_F(AssistedPositioning, PublishingAnAnswerListPostsWithoutUserInformation) {
    VLAssistedPositioningManager manager;
    manager.setNearbyEntitiesResponse(std::vector<int64_t>{7});
    // Setting an equal list posts again, so there is no check for a change: two calls, two posts.
    manager.setNearbyEntitiesResponse(std::vector<int64_t>{7});
    EXPECT_EQ(manager.nearbyEntitiesResponse(), (std::vector<int64_t>{7}));
    const std::vector<Posted> posted = posted_->all();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].type, kNearbyEntities);
    EXPECT_EQ(posted[1].userInfo, std::nullopt);
}

TEST_F(AssistedPositioning, AnAnswerGoesToTheEngineAndPostsTheSameZonesAgain) {
    VelnoraCpp::ManualClock clock(1796083200000.0);
    VLAssistedPositioningManager manager;
    const auto from = VLZone::initWithPropertyId_buildingId_floorId(5, 34, 1);
    const auto to = VLZone::initWithPropertyId_buildingId_floorId(5, 34, 2);
    manager.requestZoneChangeConfirmation(from, to);
    // The answer ends the pending request and clears the previous zone, but keeps the new zone and
    // the timestamp. The post made for it still carries both zones, so the previous one has to be
    // taken before it is cleared.
    manager.setZoneChangeConfirmation(false);

    // The bridge is given the new zone, floor 2, not floor 1 that was left, and the flag arrives
    // unchanged.
    EXPECT_EQ(bridge_->answers(), (std::vector<AnswerRecordingBridge::Answer>{{2, false}}));
    EXPECT_FALSE(manager.requestFloorChangeConfirm());
    EXPECT_EQ(manager.prevZone(), nullptr);
    EXPECT_EQ(manager.newZone(), to);
    EXPECT_EQ(manager.timestamp(), 1796083200000.0);
    const std::vector<Posted> posted = posted_->all();
    ASSERT_EQ(posted.size(), 2u);
    for (const Posted& post : posted) {
        EXPECT_EQ(post.type, kZoneChange);
        ASSERT_NE(post.value<std::shared_ptr<VLZone>>(VLCoreNotificationObjKey::prevZone), nullptr);
        EXPECT_EQ(*post.value<std::shared_ptr<VLZone>>(VLCoreNotificationObjKey::prevZone), from);
        // Both posts pass the same checks: the one from the request and the one from the answer
        // differ in nothing compared here, including the time.
        EXPECT_EQ(*post.value<std::shared_ptr<VLZone>>(VLCoreNotificationObjKey::newZone), to);
        EXPECT_EQ(*post.value<double>(VLCoreNotificationObjKey::timestamp), 1796083200000.0);
    }

    // A second answer sends the kept new zone again; without a previous zone nothing is posted.
    manager.setZoneChangeConfirmation(true);
    EXPECT_EQ(bridge_->answers(), (std::vector<AnswerRecordingBridge::Answer>{{2, false}, {2, true}}));
    EXPECT_EQ(posted_->all().size(), 2u);
}

TEST_F(AssistedPositioning, AnAnswerWithoutARequestOnlyLogs) {
    VLAssistedPositioningManager manager;
    ::testing::internal::CaptureStdout();
    manager.setZoneChangeConfirmation(false);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find(
                  "ZONECHANGE: Do not have _prevFloorId. Did we receive requestZoneChangeConfirmation?"),
              std::string::npos);
    // With no zone stored there is nothing to send, so neither the bridge nor a listener hears of
    // the answer.
    EXPECT_TRUE(bridge_->answers().empty());
    EXPECT_TRUE(posted_->all().empty());
}

// Requests on the engine's thread while the host answers and reads on its own: every post carries the
// two zones of one request, never one zone of a request and the other of the next.
TEST_F(AssistedPositioning, EachPostCarriesTheZonesOfOneRequestWhileTheHostAnswers) {
    VLAssistedPositioningManager manager;
    constexpr int kRequests = 200;
    std::thread engine([&manager] {
        for (int floor = 0; floor < kRequests; ++floor) {
            // The two floors of a request always differ by 1000, which makes a mixed pair visible:
            // floor 7 belongs with 1007, while 7 with 1008 would differ by 1001.
            manager.requestZoneChangeConfirmation(
                VLZone::initWithPropertyId_buildingId_floorId(5, 34, floor),
                VLZone::initWithPropertyId_buildingId_floorId(5, 34, floor + 1000));
        }
    });
    for (int i = 0; i < kRequests; ++i) {
        // An answer may come before the first request or after the previous zone was cleared; it
        // then posts nothing, so the number of posts varies from run to run.
        manager.setZoneChangeConfirmation(i % 2 == 0);
        (void)manager.requestFloorChangeConfirm();
        (void)manager.prevZone();
    }
    // The thread uses the local manager by reference, so it must end before the manager goes out
    // of scope. Joining here also means the posts read next are complete.
    engine.join();
    const std::vector<Posted> posted = posted_->all();
    // Each request has both zones and so posts by itself, whatever the timing of the answers; an
    // empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(posted.empty());
    for (const Posted& post : posted) {
        const auto* from = post.value<std::shared_ptr<VLZone>>(VLCoreNotificationObjKey::prevZone);
        const auto* to = post.value<std::shared_ptr<VLZone>>(VLCoreNotificationObjKey::newZone);
        ASSERT_TRUE(from && to && *from && *to);
        EXPECT_EQ((*to)->floorId(), (*from)->floorId() + 1000);
    }
    // New zones have floors 1000 to 1199 and previous zones 0 to 199, so a smaller number would
    // mean the bridge was given a previous zone. How many answers there are depends on timing, and
    // there may be none.
    for (const auto& answer : bridge_->answers()) EXPECT_GE(answer.floorId, 1000);
}

}  // namespace
}  // namespace Velnora::PlatformServicesTest
