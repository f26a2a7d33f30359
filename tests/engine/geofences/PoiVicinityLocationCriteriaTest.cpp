// The POI-vicinity criterion over a small real venue: a 10 m square store on floor 10 of building 1 with
// a wall west of it, and a second building whose 10 m square outline is an entity of the property's map
// data. Thresholds, hysteresis, line of sight, floors, directions, the plot and the geofence manager's
// plot of it.
#include "engine/geofences/modules/location-criteria/PoiVicinityLocationCriteria.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/geofences/models/GeofenceTrigger.h"
#include "engine/geofences/modules/GeofenceManager.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/engine/geofences/GeofenceTestDoubles.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using Direction = ILocationCriteria::LocationTriggerDirection;
using TestSupport::at;
using TestSupport::rect;

constexpr int kProperty = 1;
constexpr int kBuilding = 1;
// Floor ids differ from the numbers given to the venue builder: floor(0) and floor(1) of building
// 1 are addressed as 10 and 11.
constexpr int kFloor = 10;
constexpr int kUpstairs = 11;
// The store's centre and the far radius of a 10 m square: half its diagonal.
constexpr double kStoreX = 25.0;
constexpr double kStoreY = 25.0;
// The corners of the square lie 5 m from its centre along each axis, so the radius is the root of
// 25 + 25, about 7.07 m.
const float kSquareRadius = std::sqrt(50.0F);

// Builds the venue anew for each test and resets the engine's shared state before and after, so
// that no position or building carries over. TearDown undoes the steps of SetUp in reverse, with
// the base class last.
class PoiVicinityTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        Current::resetForTesting();
        TestSupport::VenueBuilder venue(kProperty);
        venue.boundary(rect(-10.0, -10.0, 130.0, 70.0));
        auto& b = venue.building(kBuilding).name("Mall").outline(rect(0.0, 0.0, 80.0, 60.0));
        auto& f = b.floor(0);
        f.pathway(rect(0.0, 0.0, 80.0, 60.0)).store(rect(20.0, 20.0, 30.0, 30.0), "Shop");
        // Must be read right after the store is added, as it gives the id of the latest entity.
        store_ = f.lastEntityId();
        // Runs north to south at x = 15, between the store and a user at x = 12, and so blocks the
        // straight line to the centre at y = 25.
        f.wall({15.0, 10.0}, {15.0, 40.0});
        b.floor(1).pathway(rect(0.0, 0.0, 80.0, 60.0));
        auto& kiosk = venue.building(2).name("Kiosk").outline(rect(100.0, 0.0, 110.0, 10.0));
        kiosk_ = kiosk.outlineEntityId();
        kiosk.floor(0).pathway(rect(100.0, 0.0, 110.0, 10.0));
        // Installs building 1 by its id. The kiosk is used only through its outline, which belongs
        // to the property's data.
        TestSupport::installVenueBuilding(venue, kBuilding);
    }
    void TearDown() override {
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    std::shared_ptr<PoiVicinityLocationCriteria> vicinity(Direction direction, float activation_m,
                                                          const std::vector<EntityZone>& zones) const {
        PoiVicinityLocationCriteria::Builder builder;
        builder.setTriggerDirection(direction).setActivationDistanceTh(activation_m);
        for (const EntityZone& zone : zones) builder.addEntityZone(zone);
        return builder.build();
    }
    EntityZone store() const { return EntityZone(kProperty, kBuilding, kFloor, store_); }
    // Building 0 and floor 0 mark an entity of the property's map data instead of one on a
    // building's floor.
    EntityZone kiosk() const { return EntityZone(kProperty, 0, 0, kiosk_); }

    int store_ = 0;
    int kiosk_ = 0;
};

// An activation distance below 7.5 m is raised, but only once the setup has run: the getter still
// gives 5 before the plot and 7.5 after it. The circles come to 7.07 + 7.5 = 14.57 m and 7.07 + 20
// = 27.07 m.
TEST_F(PoiVicinityTest, TheThresholdIsTheRadiusPlusTheActivationDistanceOfAtLeastSevenAndAHalfMetres) {
    EXPECT_NEAR(PoiVicinityLocationCriteria::getRadius(store()), kSquareRadius, 1e-3);
    // An entity that the map data does not contain has radius 0 instead of causing a failure.
    EXPECT_EQ(PoiVicinityLocationCriteria::getRadius(EntityZone(kProperty, kBuilding, kFloor, 424242)), 0.0F);
    struct Case {
        float activation_m;
        float raised_m;
    };
    for (const Case c : {Case{5.0F, 7.5F}, Case{20.0F, 20.0F}}) {
        SCOPED_TRACE(c.activation_m);
        const auto criteria = vicinity(Direction::ON_ENTER, c.activation_m, {store()});
        EXPECT_EQ(criteria->getActivationDistanceTh(), c.activation_m);
        // The plot runs the setup itself: one circle of the threshold around the store's centre.
        const auto shapes = criteria->getPlotCriteria();
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(criteria->getActivationDistanceTh(), c.raised_m);
        ASSERT_NE(shapes[0]->outerGeofence, nullptr);
        EXPECT_NEAR(shapes[0]->outerGeofence->radius, kSquareRadius + c.raised_m, 1e-3);
        EXPECT_DOUBLE_EQ(shapes[0]->outerGeofence->x, kStoreX);
        EXPECT_EQ(shapes[0]->floorId, kFloor);
        EXPECT_FALSE(shapes[0]->triggered);
    }
}

// Entry allows 1 m beyond the threshold and exit 3 m, so between 15.57 and 17.57 m the previous
// state stands. This keeps a jittering position from switching the trigger back and forth.
TEST_F(PoiVicinityTest, ABuildingEntityIsEnteredWithinItsThresholdInSightAndLeftBeyondTheExitSlack) {
    // Threshold 7.07 + 7.5 = 14.57 m: entered within 15.57 m, left beyond 17.57 m.
    struct Step {
        const char* what;
        int floorId;
        double x;
        double y;
        bool triggered;
    };
    // The order matters, as each step starts from the state the last one left: 17.5 m counts as
    // inside only because 15.5 m came before. The wall and floor steps are at 13 m, well within
    // the limit, so only the blocked view or the other floor can make them false.
    const Step steps[] = {
        {"16 m away", kFloor, kStoreX + 16.0, kStoreY, false},
        {"15.5 m away", kFloor, kStoreX + 15.5, kStoreY, true},
        {"17.5 m away, still entered", kFloor, kStoreX + 17.5, kStoreY, true},
        {"17.6 m away, left", kFloor, kStoreX + 17.6, kStoreY, false},
        {"13 m away behind the wall", kFloor, 12.0, kStoreY, false},
        {"13 m away in plain view", kFloor, kStoreX + 13.0, kStoreY, true},
        {"the same point upstairs", kUpstairs, kStoreX + 13.0, kStoreY, false},
    };
    const auto criteria = vicinity(Direction::ON_ENTER, 5.0F, {store()});
    TestSupport::CriteriaReports reports;
    criteria->setTriggerCriteriaChangeListener(&reports);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        criteria->onPositionChange(at(kProperty, kBuilding, step.floorId, step.x, step.y));
        EXPECT_EQ(criteria->isTriggered(), step.triggered);
    }
    // Seven positions give four reports, because a position that leaves the entered state as it
    // was sends none. Going upstairs counts as leaving.
    EXPECT_EQ(reports.states.all(), (std::vector<bool>{true, false, true, false}));
}

// The kiosk is a 10 m square around (105, 5), so the limits are again 15.57 m and 17.57 m. The
// distance of 16 m is fed twice and gives a different answer each time, depending on whether the
// kiosk had been entered.
TEST_F(PoiVicinityTest, AnEntityOfThePropertyDataNeedsNoLineOfSight) {
    const auto criteria = vicinity(Direction::ON_ENTER, 5.0F, {kiosk()});
    const auto feed = [&criteria](double distance) {
        criteria->onPositionChange(at(kProperty, 0, 0, 105.0 + distance, 5.0));
        return criteria->isTriggered();
    };
    EXPECT_FALSE(feed(16.0));  // not entered stays not entered
    EXPECT_TRUE(feed(15.0));
    EXPECT_TRUE(feed(16.0));  // entered stays entered
    EXPECT_FALSE(feed(18.0));
}

// At 30 m and 25 m the store was never entered, so there is nothing to leave. At 10 m it is
// entered, which reports false although the state was false already, and at 20 m, beyond 17.57 m,
// it is left and reports true.
TEST_F(PoiVicinityTest, OnExitTriggersWhenTheLastEnteredEntityIsLeft) {
    const auto criteria = vicinity(Direction::ON_EXIT, 5.0F, {store()});
    TestSupport::CriteriaReports reports;
    criteria->setTriggerCriteriaChangeListener(&reports);
    struct Step {
        double distance;
        bool triggered;
    };
    // Far at first: no change, no trigger. Entering updates the state to false at once; leaving triggers.
    for (const Step step : {Step{30.0, false}, Step{25.0, false}, Step{10.0, false}, Step{20.0, true}}) {
        criteria->onPositionChange(at(kProperty, kBuilding, kFloor, kStoreX + step.distance, kStoreY));
        EXPECT_EQ(criteria->isTriggered(), step.triggered) << step.distance;
    }
    EXPECT_EQ(reports.states.all(), (std::vector<bool>{false, true}));

    // Without entities nothing ever changes, in either direction.
    for (const Direction direction : {Direction::ON_ENTER, Direction::ON_EXIT}) {
        // The position is the store's own centre, so only the missing entities can keep the
        // criterion quiet.
        const auto empty = vicinity(direction, 5.0F, {});
        empty->onPositionChange(at(kProperty, kBuilding, kFloor, kStoreX, kStoreY));
        EXPECT_FALSE(empty->isTriggered());
        EXPECT_TRUE(empty->getPlotCriteria().empty());
    }
}

// Follows one position through the manager to the criterion, back through the trigger to the host,
// and out to the plot. The manual clock keeps the change recent however slowly the test runs.
TEST_F(PoiVicinityTest, TheManagerPlotsTheEntityAsEnteredAndRecentlyChanged) {
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    TestSupport::ScopedPlots plots;
    GeofenceManager manager(nullptr);
    TestSupport::GeofenceHost host;
    manager.setGeofenceCallback(&host);
    ASSERT_TRUE(manager.addGeofence(kProperty,
                                    GeofenceTrigger::Builder(kProperty, "shop")
                                        .setLocationCriteria(vicinity(Direction::ON_ENTER, 5.0F, {store()}))
                                        .build()));
    // 10 m lies within the entry limit of 15.57 m and has a clear view, so this single position
    // activates the trigger.
    manager.onPositionChange(at(kProperty, kBuilding, kFloor, kStoreX + 10.0, kStoreY));
    plots.settled();
    EXPECT_EQ(host.calls.all(), std::vector<std::string>{"1/shop"});
    const auto published = plots.plots().last();
    ASSERT_TRUE(published.has_value());
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test
    // that does not depend on the fields that follow.
    EXPECT_EQ(published->rfind("geofence_triggers [{\"triggerId\":\"shop\",\"triggered\":true,", 0), 0u)
        << *published;
    // Searching for the two flags side by side ties them to the same entry of the plot.
    EXPECT_NE(published->find("\"triggered\":true,\"recentChange\":true"), std::string::npos) << *published;

    // Some seconds later the same picture no longer marks the entry as recent.
    clock.advance(std::chrono::seconds(6));
    // No new position is fed, so the state stays as it was and only the age of the change differs.
    // The plot has to be requested, since moving the clock does not by itself count as a change.
    manager.plotLocationTriggers();
    plots.settled();
    EXPECT_NE(plots.plots().last()->find("\"recentChange\":false"), std::string::npos)
        << *plots.plots().last();
}

}  // namespace
}  // namespace VelnoraCpp
