// The location controller: positions read from the orchestrator, listeners registered with the shared
// managers that the engine's events notify, the nearby entities with their search entities, and the
// live-position switch kept in the settings.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/DispatchQueue.h"
#include "platform/UserDefaults.h"
#include "sdk/api/controllers/BuildingController.h"
#include "sdk/api/controllers/LocationController.h"
#include "sdk/utility/VLSettingUtils.h"
#include "tests/bridge/route/RouteTestDoubles.h"
#include "tests/sdk/api/core/OrchestratorFixture.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::CallLog;
using VelnoraCpp::TestSupport::OrchestratorFixture;
using VelnoraCpp::TestSupport::PlainSearchEntity;
using VelnoraCpp::TestSupport::waitUntil;
using Entries = std::vector<std::shared_ptr<EntityZoneDistance>>;
using Lines = std::vector<std::string>;

class RecordingPhoneHeading : public PhoneHeadingChangeListener {
  public:
    explicit RecordingPhoneHeading(CallLog& log) : log_(log) {}
    void onPhoneHeadingChanged(double headingRad) override {
        log_.add("phone heading " + std::to_string(headingRad).substr(0, 4));
    }

  private:
    CallLog& log_;
};

class RecordingPosition : public PositionChangeListener {
  public:
    explicit RecordingPosition(CallLog& log) : log_(log) {}
    void onPositionChange(const std::shared_ptr<VLPosition>& position) override {
        log_.add("position in building " + std::to_string(position->zone()->buildingId()));
    }

  private:
    CallLog& log_;
};

// A nearby-entities answer with its thread and the number of calls.
struct NearbyAnswer {
    std::atomic<int> calls{0};
    std::atomic<bool> onMain{false};
    Entries entries;
};

class LocationControllerTest : public OrchestratorFixture {
  protected:
    void SetUp() override {
        OrchestratorFixture::SetUp();
        resetManagers();
        LocationController::resetSharedForTesting();
        BuildingController::resetSharedForTesting();
    }
    void TearDown() override {
        LocationController::resetSharedForTesting();
        BuildingController::resetSharedForTesting();
        resetManagers();
        VLSettingUtils::resetSharedForTesting();
        UserDefaults::standard().reset();
        OrchestratorFixture::TearDown();
    }
    static void resetManagers() {
        PositionChangeListenersManager::resetForTesting();
        PhoneHeadingChangeListenerManager::resetForTesting();
        NearbyPropertiesListenersManager::resetForTesting();
    }
    static std::shared_ptr<LocationControllerInterface> location() { return LocationController::shared(); }
    // The engine's position in building `buildingId` of property 1, floor 3.
    void positionIn(int64_t buildingId) {
        bridge_->answerEncryptedPosition(
            VLPosition::initWithZone_loc(VLZone::initWithPropertyId_buildingId_floorId(1, buildingId, 3),
                                         VLMercator::initWithX_y_z(5, 6, 0)));
    }
    static std::shared_ptr<EntityZoneDistance> entry(int64_t entityId, double distance) {
        return EntityZoneDistance::initWithZone_distance(
            VLEntityZone::initWithPropertyId_buildingId_floorId_entityId(1, 2, 3, entityId), distance);
    }
    static std::shared_ptr<VLSearchEntity> searchEntity(int64_t entityId) {
        return VLSearchEntity::initWithSearchEntity(
            std::make_shared<PlainSearchEntity>(1, 2, 3, entityId, 1));
    }
    static void askNearby(NearbyAnswer& answer) {
        location()->getNearbyEntities([&answer](Entries entries) {
            answer.entries = std::move(entries);
            answer.onMain = DispatchQueue::isMainThread();
            ++answer.calls;
        });
    }
};

TEST_F(LocationControllerTest, BeforeTheFirstPositionThereIsNoZoneAndNearbyEntitiesAnswerEmptyAtOnce) {
    EXPECT_FALSE(location()->hasInit());
    EXPECT_EQ(location()->getPosition(), nullptr);
    EXPECT_EQ(location()->getCurrentZone(), nullptr);
    NearbyAnswer answer;
    askNearby(answer);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_TRUE(answer.entries.empty());
    DispatchQueue::main().waitIdle();
    EXPECT_EQ(answer.calls, 1);
    EXPECT_TRUE(calls().empty());  // the engine was not asked
}

TEST_F(LocationControllerTest, ThePositionAndZoneAreTheOrchestratorsCurrentPosition) {
    positionIn(2);
    EXPECT_TRUE(location()->hasInit());
    ASSERT_NE(location()->getCurrentZone(), nullptr);
    EXPECT_EQ(location()->getCurrentZone()->buildingId(), 2);
    EXPECT_EQ(location()->getPosition()->zone()->floorId(), 3);
}

TEST_F(LocationControllerTest, NearbyEntitiesAnswerEmptyOnTheMainThreadWhenTheEngineOrTheBuildingHasNone) {
    struct Case {
        const char* name;
        Entries engine;
    };
    // No building is loaded in these tests, so entities the engine lists find no building data.
    const Case cases[] = {{"engine offers none", {}},
                          {"building not loaded", {entry(7, 1.5), entry(8, 2.0)}}};
    positionIn(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bridge_->answerNearby({}, c.engine);
        NearbyAnswer answer;
        askNearby(answer);
        ASSERT_TRUE(waitUntil([&] { return answer.calls > 0; }));
        DispatchQueue::main().waitIdle();
        EXPECT_EQ(answer.calls, 1);
        EXPECT_TRUE(answer.onMain);
        EXPECT_TRUE(answer.entries.empty());
    }
    EXPECT_EQ(calls(), (Lines{"nearby distances 2", "nearby distances 2"}));
}

TEST_F(LocationControllerTest, EachEntryGetsTheFirstSearchEntityOfItsEntityAndKeepsItsPlace) {
    const Entries entries = {entry(7, 1.0), entry(9, 2.0), entry(8, 3.0), nullptr};
    const auto first8 = searchEntity(8);
    const auto only7 = searchEntity(7);
    LocationController::attachSearchEntities(entries, {searchEntity(1), first8, only7, searchEntity(8)});
    EXPECT_EQ(entries[0]->getEntity(), only7);
    EXPECT_EQ(entries[1]->getEntity(), nullptr);  // no search entity of entity 9
    EXPECT_EQ(entries[2]->getEntity(), first8);

    // Without search entities nothing is attached.
    const Entries bare = {entry(7, 1.0)};
    LocationController::attachSearchEntities(bare, {});
    EXPECT_EQ(bare[0]->getEntity(), nullptr);
}

TEST_F(LocationControllerTest, ListenersAddedHereHearTheEnginesEventsOncePerRegistration) {
    const auto heading = std::make_shared<RecordingPhoneHeading>(bridge_->log);
    const auto position = std::make_shared<RecordingPosition>(bridge_->log);
    location()->addPhoneHeadingChangeListener(heading);
    location()->addPhoneHeadingChangeListener(heading);
    location()->addPositionChangeListener(position);
    api()->onPhoneHeadingChangedInternal(1.25);
    location()->removePhoneHeadingChangeListener(heading);
    api()->onPhoneHeadingChangedInternal(0.5);
    api()->onPositionChangeInternal(VLPosition::initWithZone_loc(
        VLZone::initWithPropertyId_buildingId_floorId(1, 4, 0), VLMercator::initWithX_y_z(0, 0, 0)));
    location()->removePositionChangeListener(position);
    api()->onPositionChangeInternal(VLPosition::initWithZone_loc(
        VLZone::initWithPropertyId_buildingId_floorId(1, 5, 0), VLMercator::initWithX_y_z(0, 0, 0)));
    EXPECT_EQ(calls(), (Lines{"phone heading 1.25", "phone heading 1.25", "phone heading 0.50",
                              "position in building 4"}));
    ASSERT_TRUE(location()->getLastKnownPhoneHeading().has_value());
    EXPECT_FLOAT_EQ(*location()->getLastKnownPhoneHeading(), 0.5f);
}

TEST_F(LocationControllerTest, NearbyPropertiesAndSnappingComeFromTheOrchestrator) {
    api()->addNearbyPropertiesInternal({1, 2});
    api()->removeNearbyPropertiesInternal({1});
    EXPECT_EQ(location()->getNearbyProperties(), (std::set<int64_t>{2}));
    location()->enableSnapBlueDotToRoute(true);
    EXPECT_TRUE(location()->isSnapBlueDotToRouteEnabled());
    EXPECT_EQ(calls(), (Lines{"snap on", "isSnapBlueDotToRouteEnabled"}));
}

TEST_F(LocationControllerTest, TheLivePositionSwitchIsKeptAcrossRestarts) {
    for (const bool value : {false, true, false}) {
        LocationController::shared()->reportToServer(value);
        VLSettingUtils::resetSharedForTesting();  // as after a restart of the application
        EXPECT_EQ(VLSettingUtils::shared()->postLiveLocationEnabled(), value);
    }
}

}  // namespace
}  // namespace Velnora
