// The geofence manager: geofences stored per property and reported back truthfully, the add log line,
// what a disabled manager does, and properties forgotten a minute after they left the neighbourhood.
#include "engine/geofences/modules/GeofenceManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/geofences/models/GeofenceTrigger.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/ClockDriver.h"

namespace VelnoraCpp {
namespace {

std::shared_ptr<GeofenceTrigger> fence(int propertyId, const std::string& id) {
    return std::make_shared<GeofenceTrigger>(propertyId, id);
}

std::shared_ptr<std::vector<int>> ids(std::vector<int> values) {
    return std::make_shared<std::vector<int>>(std::move(values));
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

}  // namespace
}  // namespace VelnoraCpp
