// The orchestrator's shared instance and state, its geofences and alerts, and its one-call forwards to
// the bridge.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/sdk/api/core/OrchestratorFixture.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::OrchestratorFixture;
using VelnoraCpp::TestSupport::RecordingGeofenceCallback;
using Lines = std::vector<std::string>;

// 2147483648, one past the largest signed 32-bit value. Its negative minus one, -2147483649, is
// one below the smallest, so the tests use the nearest id outside the range on each side. The
// 64-bit operand matters: the result doesn't fit a 32-bit int.
constexpr int64_t kBeyondEngineIds = int64_t{1} << 31;

// Built for property 7, the property the accepted add calls pass; the id is what tells triggers
// apart in the bridge's log.
std::shared_ptr<CppGeofenceTriggerBuilder> trigger(const std::string& id) {
    return CppGeofenceTriggerBuilder::initWithPropertyId_geofenceId(7, id);
}

class VelnoraCoreSyncApiTest : public OrchestratorFixture {};

TEST_F(VelnoraCoreSyncApiTest, ConcurrentFirstUsesGetOneInstanceAndAResetStartsAFreshOne) {
    // Drops any instance an earlier use created, so that the two threads compete for the creation
    // itself.
    VelnoraCoreSyncApi::resetSharedForTesting();
    // Each thread writes its own element and both are joined before the first read, so the array
    // needs no lock.
    std::shared_ptr<VelnoraCoreSyncApi> seen[2];
    std::thread first([&] { seen[0] = VelnoraCoreSyncApi::shared(); });
    std::thread second([&] { seen[1] = VelnoraCoreSyncApi::shared(); });
    first.join();
    second.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(VelnoraCoreSyncApi::shared(), seen[0]);

    // A mode other than the initial one marks the old instance, so that state carried over to the
    // new one would show.
    seen[0]->setCurrentMode(OperationMode::DataCapture);
    VelnoraCoreSyncApi::resetSharedForTesting();
    // `seen[0]` still owns the old instance, so its address can't be reused and unequal pointers
    // do mean a new object.
    EXPECT_NE(VelnoraCoreSyncApi::shared(), seen[0]);
    EXPECT_EQ(VelnoraCoreSyncApi::shared()->getCurrentMode(), OperationMode::Positioning);
}

TEST_F(VelnoraCoreSyncApiTest, ANewOrchestratorStartsUnsetUpInPositioningAndTouchesNoBridge) {
    EXPECT_FALSE(api()->hasInit());
    EXPECT_FALSE(api()->isCalibration());
    EXPECT_EQ(api()->getCurrentMode(), OperationMode::Positioning);
    api()->setCurrentMode(OperationMode::Calibration);
    EXPECT_EQ(api()->getCurrentMode(), OperationMode::Calibration);
    // Setting the mode stores it and nothing else.
    EXPECT_FALSE(api()->isCalibration());
    EXPECT_TRUE(calls().empty());
}

TEST_F(VelnoraCoreSyncApiTest, StateQueriesAndLocationQueriesAreOneBridgeCallEach) {
    EXPECT_EQ(api()->getSdkMode(), EnumSdkMode::dataCapture);
    EXPECT_EQ(api()->gpsPosition(), nullptr);
    api()->enableSnapBlueDotToRoute(true);
    EXPECT_TRUE(api()->isSnapBlueDotToRouteEnabled());
    // With no zone scripted yet, the bridge's null comes back as null. After `answerZone` the
    // comparison is of pointers, so the very zone object the bridge holds must come back.
    EXPECT_EQ(api()->findPropertyAndBuilding(VLMercator::initWithX_y_z(5, 6, 0)), nullptr);
    const auto zone = VLZone::initWithPropertyId_buildingId_floorId(3, 30, 300);
    bridge_->answerZone(zone);
    EXPECT_EQ(api()->findPropertyAndBuilding(VLMercator::initWithX_y_z(7, 8, 0)), zone);
    // The bridge's scripted answers, not real distances: (1,2) to (3,4) is about 2.83 on a plane.
    // Getting 12.5 and 250.0 shows that the orchestrator passes the bridge's result on unchanged.
    EXPECT_EQ(api()->distance(VLMercator(1, 2, 0), VLMercator(3, 4, 0)), 12.5);
    EXPECT_EQ(api()->distance(VLLatLng(45, -73), VLLatLng(46, -74)), 250.0);

    EXPECT_EQ(calls(), (Lines{"getSdkMode", "getGpsLocation", "snap on", "isSnapBlueDotToRouteEnabled",
                              "findPropertyAndBuilding 5,6", "findPropertyAndBuilding 7,8",
                              "distance map 1,2 3,4", "distance geo 45,-73 46,-74"}));
}

TEST_F(VelnoraCoreSyncApiTest, TheUsersAnswersReachTheEngineAndIdsBeyondItsRangeAreRefused) {
    api()->setSelectedNearbyEntity(3, 30, 300, 12);
    api()->setSelectedFloor(301);
    // The flag means expired: false is logged as "confirmed" and true as "expired". Floors 302 and
    // 303 tell the two calls apart.
    api()->setZoneChangeConfirmation(VLZone::initWithPropertyId_buildingId_floorId(3, 30, 302), false);
    api()->setZoneChangeConfirmation(VLZone::initWithPropertyId_buildingId_floorId(3, 30, 303), true);
    api()->onSelectedCurrentLocation(std::make_shared<VLMercatorZone>(3, 30, 300, 10, 20, 0));
    api()->onSelectedCurrentLocationByAR(std::make_shared<VLMercatorZone>(3, 30, 300, 11, 21, 0));
    // The out-of-range value sits in the floor, then the entity, then the single floor argument.
    // These calls return nothing, so the refusal shows in the log below having no line for them.
    api()->setSelectedNearbyEntity(3, 30, kBeyondEngineIds, 12);
    api()->setSelectedNearbyEntity(3, 30, 300, -kBeyondEngineIds - 1);
    api()->setSelectedFloor(kBeyondEngineIds);

    EXPECT_EQ(calls(), (Lines{"selected entity 3/30/300/12", "selected floor 301",
                              "zone confirmation 3/30/302 confirmed", "zone confirmation 3/30/303 expired",
                              "selected location 10,20", "selected location by AR 11,21"}));
}

TEST_F(VelnoraCoreSyncApiTest, GeofenceDefinitionsAnswerTheEnginesResult) {
    // Both answers are tried, so that a method returning a fixed value would fail in one of the
    // passes.
    for (const bool engineResult : {true, false}) {
        SCOPED_TRACE(engineResult ? "the engine takes them" : "the engine refuses");
        bridge_->answerGeofence(engineResult);
        EXPECT_EQ(api()->addGeofenceTrigger(7, trigger("g1")), engineResult);
        EXPECT_EQ(api()->addGeofenceTriggers(7, {trigger("g2"), trigger("g3")}), engineResult);
        // An empty list isn't short-cut: it still reaches the bridge, as "[]", and the result is
        // still the engine's.
        EXPECT_EQ(api()->addGeofenceTriggers(7, {}), engineResult);
        EXPECT_EQ(api()->removeGeofenceTrigger(7, "g1"), engineResult);
        EXPECT_EQ(api()->removeAllGeofenceTriggers(7), engineResult);
    }
    const Lines once{"addGeofenceTrigger 7 g1", "addGeofenceTriggers 7 [g2;g3;]", "addGeofenceTriggers 7 []",
                     "removeGeofenceTrigger 7 g1", "removeAllGeofenceTriggers 7"};
    // The log isn't cleared between the passes, so it holds the same five lines twice, whatever
    // the engine answered.
    Lines twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(calls(), twice);
}

TEST_F(VelnoraCoreSyncApiTest, APropertyBeyondTheEnginesRangeIsRefusedByEveryGeofenceAndAlertOperation) {
    // With the bridge set to accept, a false below has to come from the orchestrator's own range
    // check.
    bridge_->answerGeofence(true);
    for (const int64_t property : {kBeyondEngineIds, -kBeyondEngineIds - 1}) {
        SCOPED_TRACE(property);
        EXPECT_FALSE(api()->addGeofenceTrigger(property, trigger("g1")));
        EXPECT_FALSE(api()->addGeofenceTriggers(property, {trigger("g1")}));
        EXPECT_FALSE(api()->removeGeofenceTrigger(property, "g1"));
        EXPECT_FALSE(api()->removeAllGeofenceTriggers(property));
        // The alert calls have no result to check; the empty log at the end is what proves they
        // stopped before the bridge.
        api()->deleteAlertFromCpp(property, "a1");
        api()->deleteAllAlertsFromCppForProperty(property);
        api()->removeAllAlertsForProperty(property);
    }
    // A missing trigger is refused as well, even for a valid property, and without a bridge call.
    EXPECT_FALSE(api()->addGeofenceTrigger(7, nullptr));
    EXPECT_TRUE(calls().empty());
}

TEST_F(VelnoraCoreSyncApiTest, OnlyTheLatestGeofenceCallbackHearsTriggersAndEarlierTriggersAreLost) {
    // With no callback set, the trigger is dropped and not queued: the log has no line for it even
    // after "first" is installed.
    api()->onGeofenceTriggered(7, "before any callback");
    api()->setGeofenceCallback(std::make_shared<RecordingGeofenceCallback>(bridge_->log, "first"));
    api()->onGeofenceTriggered(7, "g1");
    api()->setGeofenceCallback(std::make_shared<RecordingGeofenceCallback>(bridge_->log, "second"));
    api()->onGeofenceTriggered(7, "g2");
    // This second entry point reaches the same current callback, and an empty geofence id is
    // passed on as it is, which leaves the trailing space in "second triggered 8 ".
    api()->onVelnoraGeofenceEventInternal(8, "");

    EXPECT_EQ(calls(), (Lines{"first triggered 7 g1", "second triggered 7 g2", "second triggered 8 "}));
}

TEST_F(VelnoraCoreSyncApiTest, AlertsGoToTheEngineAndRemovingAllOfAPropertyDeletesThem) {
    api()->addAlertToCpp(R"({"alertId":"a1"})");
    api()->deleteAlertFromCpp(7, "a1");
    // Ends in the bridge's delete of all the property's alerts, logged as "deleteAlerts 7", with
    // no line per alert.
    api()->removeAllAlertsForProperty(7);
    EXPECT_EQ(calls(), (Lines{R"(addAlert {"alertId":"a1"})", "deleteAlert 7 a1", "deleteAlerts 7"}));
}

}  // namespace
}  // namespace Velnora
