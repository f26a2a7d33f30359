// The geofence manager: geofences stored per property and reported back truthfully, the add log line,
// what a disabled manager does, properties forgotten a minute after they left the neighbourhood, the
// engine's events reaching the criteria through the service manager's observables, and the host told of
// active geofences (after the analytics event) by state changes and by the checks.
#include "engine/geofences/modules/GeofenceManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <algorithm>
#include <thread>

#include "engine/analytics/MobileAnalyticsManager.h"
#include "engine/core/Current.h"
#include "engine/geofences/models/GeofenceTrigger.h"
#include "engine/geofences/modules/location-criteria/BuildingLocationCriteria.h"
#include "engine/geofences/modules/location-criteria/FloorLocationCriteria.h"
#include "engine/service/VelnoraServiceManager.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/engine/analytics/AnalyticsTestBundles.h"
#include "tests/engine/geofences/GeofenceTestDoubles.h"
#include "tests/support/ClockDriver.h"

namespace VelnoraCpp {
namespace {

std::shared_ptr<GeofenceTrigger> fence(int propertyId, const std::string& id) {
    return std::make_shared<GeofenceTrigger>(propertyId, id);
}

std::shared_ptr<std::vector<int>> ids(std::vector<int> values) {
    return std::make_shared<std::vector<int>>(std::move(values));
}

using Direction = ILocationCriteria::LocationTriggerDirection;
using TestSupport::at;
using TestSupport::status;

std::shared_ptr<GeofenceTrigger> onBuilding(const std::string& id, int buildingId) {
    return GeofenceTrigger::Builder(5, id)
        .setLocationCriteria(
            BuildingLocationCriteria::Builder(buildingId).setTriggerDirection(Direction::ON_ENTER).build())
        .build();
}

std::shared_ptr<GeofenceTrigger> onFloor(const std::string& id, int floorId) {
    return GeofenceTrigger::Builder(5, id)
        .setLocationCriteria(
            FloorLocationCriteria::Builder(floorId).setTriggerDirection(Direction::ON_ENTER).build())
        .build();
}

std::vector<std::string> sorted(std::vector<std::string> values) {
    std::sort(values.begin(), values.end());
    return values;
}

TEST(GeofenceManagerTest, AddsAndRemovesGeofencesTruthfully) {
    GeofenceManager manager(nullptr);
    // A null trigger and an empty id are skipped; the add still succeeds.
    EXPECT_TRUE(manager.addGeofences(3, {fence(3, "a"), nullptr, fence(3, ""), fence(3, "b")}));
    // The same id again replaces the stored geofence.
    EXPECT_TRUE(manager.addGeofence(3, fence(3, "a")));
    EXPECT_FALSE(manager.addGeofence(-1, fence(-1, "x")));
    EXPECT_TRUE(manager.addGeofences(5, {}));

    struct Step {
        const char* what;
        int propertyId;
        const char* geofenceId;
        bool removed;
    };
    const Step steps[] = {
        {"a stored geofence", 3, "a", true},
        {"the same geofence again", 3, "a", false},
        {"the skipped empty id", 3, "", false},
        {"a geofence of another property", 4, "b", false},
        {"the last geofence of the property", 3, "b", true},
        {"the refused negative property", -1, "x", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(manager.removeGeofence(step.propertyId, step.geofenceId), step.removed);
    }
    // Removing the last geofence dropped the property's set; the empty list left a set for property 5.
    EXPECT_FALSE(manager.removeAllGeofences(3));
    EXPECT_TRUE(manager.removeAllGeofences(5));
    EXPECT_FALSE(manager.removeAllGeofences(5));
}

TEST(GeofenceManagerTest, AddsAreLoggedWithTheirResult) {
    GeofenceManager manager(nullptr);
    testing::internal::CaptureStdout();
    manager.addGeofences(3, {fence(3, "a"), fence(3, "b")});
    manager.addGeofence(-2, fence(-2, "c"));
    manager.setEnabled(true);
    manager.setEnabled(false);
    manager.addGeofence(3, fence(3, "d"));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("GeofenceManager: addGeofences: pId: 3, size: 2 -> success"), std::string::npos)
        << log;
    EXPECT_NE(log.find("GeofenceManager: addGeofences: pId: 3, size: 1 -> failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("pId: -2"), std::string::npos) << log;
    EXPECT_NE(log.find("GeofenceManager: setEnabled: True"), std::string::npos) << log;
}

TEST(GeofenceManagerTest, ADisabledManagerChangesNothingAndKeepsItsGeofences) {
    GeofenceManager manager(nullptr);
    ASSERT_TRUE(manager.addGeofences(3, {fence(3, "a"), fence(3, "b")}));
    manager.setEnabled(true);
    manager.setEnabled(true);
    manager.setEnabled(false);
    EXPECT_FALSE(manager.addGeofence(3, fence(3, "c")));
    EXPECT_FALSE(manager.removeGeofence(3, "a"));
    EXPECT_FALSE(manager.removeAllGeofences(3));

    manager.setEnabled(true);
    EXPECT_TRUE(manager.removeGeofence(3, "a"));
    EXPECT_FALSE(manager.removeGeofence(3, "c"));
    EXPECT_TRUE(manager.removeAllGeofences(3));
}

TEST(GeofenceManagerTest, APropertyIsForgottenAMinuteAfterItLastLeft) {
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    GeofenceManager manager(nullptr);
    for (const int propertyId : {3, 4, 5}) {
        ASSERT_TRUE(manager.addGeofences(propertyId, {fence(propertyId, "a"), fence(propertyId, "b")}));
    }
    manager.removeNearbyProperties(ids({3, 4, 5}));
    manager.addNearbyBuildings(ids({1}));
    manager.removeNearbyBuildings(ids({1}));
    manager.removeNearbyProperties(nullptr);
    clock.advance(std::chrono::seconds(30));
    // Property 4 came back; property 3 left again, which starts its minute anew.
    manager.addNearbyProperties(ids({4}));
    manager.removeNearbyProperties(ids({3}));
    clock.advance(std::chrono::milliseconds(30001));
    EXPECT_FALSE(manager.removeAllGeofences(5));
    EXPECT_TRUE(manager.removeGeofence(3, "a"));

    clock.advance(std::chrono::seconds(30));
    EXPECT_FALSE(manager.removeAllGeofences(3));
    clock.advance(std::chrono::minutes(5));
    EXPECT_TRUE(manager.removeGeofence(4, "a"));
    EXPECT_TRUE(manager.removeGeofence(4, "b"));
}

TEST(GeofenceManagerTest, RemovingTheLastGeofenceCancelsThePendingRemoval) {
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    GeofenceManager manager(nullptr);
    ASSERT_TRUE(manager.addGeofence(3, fence(3, "a")));
    manager.removeNearbyProperties(ids({3}));
    clock.advance(std::chrono::seconds(10));
    ASSERT_TRUE(manager.removeGeofence(3, "a"));
    // Geofences the host adds again are not forgotten by the cancelled removal.
    ASSERT_TRUE(manager.addGeofence(3, fence(3, "b")));
    clock.advance(std::chrono::minutes(2));
    EXPECT_TRUE(manager.removeGeofence(3, "b"));
}

TEST(GeofenceManagerTest, EventsReachTheCriteriaAndActiveGeofencesTheHostAfterTheAnalyticsEvent) {
    Current::resetForTesting();
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    TestSupport::RecordingMobileAnalyticsCallback uploads;
    MobileAnalyticsManager analytics;
    analytics.setCallback(&uploads);
    analytics.setEnabled(true);
    VelnoraServiceManager service(nullptr);
    TestSupport::GeofenceManagers managers(&service, &analytics);
    TestSupport::GeofenceHost host;
    GeofenceManager manager(&managers);
    manager.setGeofenceCallback(&host);
    manager.setEnabled(true);
    ASSERT_TRUE(manager.addGeofences(5, {onBuilding("lobby", 12), onFloor("upstairs", 31)}));

    service.onPositionChange(at(5, 12, 30));  // the engine now has a user position
    testing::internal::CaptureStdout();
    manager.onLocationStatusChange(status(5, 12));
    EngineClock::waitUntilIdle();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(host.calls.all(), std::vector<std::string>{"5/lobby"});
    const size_t analyticsLine =
        log.find("MobileAnalyticsManager: addTriggerAnalyticsEvent: triggerId: lobby");
    const size_t hostLine = log.find("GeofenceManager: onTriggerStateChange. Notify of Geofence: lobby");
    ASSERT_NE(analyticsLine, std::string::npos) << log;
    ASSERT_NE(hostLine, std::string::npos) << log;
    EXPECT_LT(analyticsLine, hostLine);
    ASSERT_TRUE(host.threads.last().has_value());
    EXPECT_NE(*host.threads.last(), std::this_thread::get_id());

    service.onPositionChange(at(5, 12, 31));
    // The same status again is no entry: the geofence turns inactive, which the host does not hear.
    manager.onLocationStatusChange(status(5, 12));
    EngineClock::waitUntilIdle();
    EXPECT_EQ(host.calls.all(), (std::vector<std::string>{"5/lobby", "5/upstairs"}));

    // Disabled, the manager no longer listens to the service manager.
    manager.setEnabled(false);
    service.onPositionChange(at(5, 12, 30));
    service.onPositionChange(at(5, 12, 31));
    EngineClock::waitUntilIdle();
    EXPECT_EQ(host.calls.size(), 2u);

    analytics.setEnabled(false);
    EngineClock::waitUntilIdle();
    const std::vector<TestSupport::UploadedPackage> packages = uploads.packages();
    ASSERT_EQ(packages.size(), 1u);
    MobileAnalyticsProto::MobileAnalyticsPackage package;
    ASSERT_TRUE(TestSupport::parse(packages[0], package));
    ASSERT_EQ(package.triggeranalyticsevents_size(), 2);
    EXPECT_EQ(package.triggeranalyticsevents(0).triggerid(), "lobby");
    EXPECT_EQ(package.triggeranalyticsevents(0).campaignid(), "");
    EXPECT_EQ(package.triggeranalyticsevents(0).position().floorid(), 30);
    EXPECT_EQ(package.triggeranalyticsevents(1).triggerid(), "upstairs");
    Current::resetForTesting();
}

// Restarting location services replaces the service manager, which enables the geofence manager again:
// the manager then hears the new one.
TEST(GeofenceManagerTest, EnablingAgainListensToTheServiceManagerOfRestartedLocationServices) {
    Current::resetForTesting();
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    auto first = std::make_unique<VelnoraServiceManager>(nullptr);
    VelnoraServiceManager second(nullptr);  // outlives the manager, which looks it up when it goes
    TestSupport::GeofenceManagers managers(first.get(), nullptr);
    TestSupport::GeofenceHost host;
    GeofenceManager manager(&managers);
    manager.setGeofenceCallback(&host);
    manager.setEnabled(true);
    ASSERT_TRUE(manager.addGeofences(5, {onFloor("upstairs", 31)}));

    managers.setService(nullptr);
    first.reset();
    managers.setService(&second);
    manager.setEnabled(true);
    second.onPositionChange(at(5, 12, 30));
    second.onPositionChange(at(5, 12, 31));
    EngineClock::waitUntilIdle();
    EXPECT_EQ(host.calls.all(), std::vector<std::string>{"5/upstairs"});
    Current::resetForTesting();
}

TEST(GeofenceManagerTest, TheChecksAfterAnAddAndAtEachEnablingReportEveryActiveGeofence) {
    Current::resetForTesting();
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    Current::property_id.store(5);
    Current::building_id.store(12);
    TestSupport::GeofenceHost host;
    // A registry without service or analytics manager: enabling registers nowhere but still checks.
    TestSupport::GeofenceManagers managers(nullptr, nullptr);
    GeofenceManager manager(&managers);
    manager.setGeofenceCallback(&host);
    manager.setEnabled(true);
    EXPECT_FALSE(manager.addGeofence(-1, GeofenceTrigger::Builder(-1, "refused").build()));
    // Already inside building 12: the check reports the lobby, and so does its criterion's change; a
    // geofence without criterion is always active. With no user position there is no analytics event.
    ASSERT_TRUE(
        manager.addGeofences(5, {onBuilding("lobby", 12), GeofenceTrigger::Builder(5, "anywhere").build()}));
    EngineClock::waitUntilIdle();
    EXPECT_EQ(sorted(host.calls.all()), (std::vector<std::string>{"5/anywhere", "5/lobby", "5/lobby"}));

    // Enabling again re-checks property 5: the lobby is no longer an entry, the other is still active.
    manager.setEnabled(false);
    manager.setEnabled(true);
    manager.setEnabled(true);
    EngineClock::waitUntilIdle();
    EXPECT_EQ(sorted(host.calls.all()),
              (std::vector<std::string>{"5/anywhere", "5/anywhere", "5/lobby", "5/lobby"}));
    Current::resetForTesting();
}

// Adds a geofence from inside the host callback, as a host may, and keeps the answer.
class AddingHost : public GeofenceCallback {
  public:
    explicit AddingHost(GeofenceManager& manager) : manager_(manager) {}
    void onGeofenceTriggered(int32_t propertyId, const std::string& /*geofenceId*/) override {
        if (answers.size() == 0) answers.add(manager_.addGeofence(propertyId, fence(propertyId, "added")));
    }
    TestSupport::Recorded<bool> answers;

  private:
    GeofenceManager& manager_;
};

TEST(GeofenceManagerTest, AnAddFromInsideTheCallbackIsAnsweredFalseAndMadeAfterTheCurrentTask) {
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    GeofenceManager manager(nullptr);
    AddingHost host(manager);
    manager.setGeofenceCallback(&host);
    ASSERT_TRUE(manager.addGeofence(5, GeofenceTrigger::Builder(5, "anywhere").build()));
    EngineClock::waitUntilIdle();
    EXPECT_EQ(host.answers.all(), std::vector<bool>{false});
    EXPECT_TRUE(manager.removeGeofence(5, "added"));
}

}  // namespace
}  // namespace VelnoraCpp
