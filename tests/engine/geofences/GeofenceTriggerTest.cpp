// Geofence triggers: the combined state of their criterion, reports of changes only (an unchanged state
// refreshes the developer plot), the plot records, and the per-property sets that hold and detach them.
#include "engine/geofences/models/GeofenceTrigger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/geofences/models/PropertyGeofences.h"
#include "engine/geofences/modules/GeofenceManager.h"
#include "engine/geofences/modules/location-criteria/BuildingLocationCriteria.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/engine/geofences/GeofenceTestDoubles.h"
#include "tests/support/ClockDriver.h"

namespace VelnoraCpp {
namespace {

using Direction = ILocationCriteria::LocationTriggerDirection;
using TestSupport::status;

// No delay is set, so a state change is reported within the call that feeds the status, and the
// tests can check the listener without moving a clock.
std::shared_ptr<BuildingLocationCriteria> onEnter(int buildingId) {
    return BuildingLocationCriteria::Builder(buildingId).setTriggerDirection(Direction::ON_ENTER).build();
}

// With no criterion to hold it back, the trigger counts as active, and a re-check gives the same
// answer. An empty plot list is not an error, only a line in the log.
TEST(GeofenceTriggerTest, ATriggerWithoutCriterionIsActiveAndDrawsNothing) {
    const auto trigger = GeofenceTrigger::Builder(5, "anywhere").build();
    EXPECT_TRUE(trigger->isTriggered());
    EXPECT_TRUE(trigger->reCheckTriggerState());
    // The log line goes to standard output, so the capture has to start before getTriggerPlotting
    // and end before the text is searched.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(trigger->getTriggerPlotting().empty());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("GeofenceTrigger: getTriggerPlotting -> size: 0 (null loc criteria)"),
              std::string::npos)
        << log;
}

// The criterion itself reports whatever state it is asked to take; the trigger compares that with
// its last state and passes on only differences.
TEST(GeofenceTriggerTest, OnlyChangesOfTheCombinedStateReachTheListener) {
    const auto criteria = onEnter(12);
    const auto trigger = GeofenceTrigger::Builder(5, "lobby").setLocationCriteria(criteria).build();
    TestSupport::TriggerReports listener;
    trigger->setTriggerStateChangeListener(&listener);
    // 12 enters (true), 12 again is no transition (false), 0 changes nothing, 12 enters again.
    for (const int building : {0, 12, 12, 0, 12}) criteria->onLocationStatusChange(status(5, building));
    // Five events give three lines. The first 0 leaves the initial false, and the second 0 finds
    // the state already false, because the repeated 12 had ended the transition.
    EXPECT_EQ(listener.lines.all(),
              (std::vector<std::string>{"5/lobby=true", "5/lobby=false", "5/lobby=true"}));
    EXPECT_TRUE(trigger->isTriggered());

    // Detached, the criterion reports nowhere.
    trigger->detach();
    // Leaving building 12 would have turned the active trigger to false and added a fourth line
    // had the criterion still been connected.
    criteria->onLocationStatusChange(status(5, 0));
    EXPECT_EQ(listener.lines.size(), 3u);
}

// The trigger has two outlets: the listener for a changed state and the geofence manager for a
// plot refresh when the same state is announced again.
TEST(GeofenceTriggerTest, AReannouncedStateOnlyRefreshesThePlot) {
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    TestSupport::ScopedPlots plots;
    GeofenceManager manager(nullptr);
    auto probe = std::make_shared<TestSupport::ProbeCriteria>();
    const auto trigger = GeofenceTrigger::Builder(5, "probe").setLocationCriteria(probe).build();
    TestSupport::TriggerReports listener;
    trigger->setGeofenceManager(&manager);
    trigger->setTriggerStateChangeListener(&listener);
    probe->request(true);
    // Plots are published through a queue, so the count means something only after waiting. The
    // first request changed the state, which goes to the listener and not to the plot.
    plots.settled();
    EXPECT_EQ(plots.plots().size(), 0u);
    probe->request(true);
    plots.settled();
    EXPECT_EQ(listener.lines.all(), std::vector<std::string>{"5/probe=true"});
    // The trigger is not among the manager's geofences, so the refreshed plot is empty.
    EXPECT_EQ(plots.plots().all(), std::vector<std::string>{"geofence_triggers []"});
    // The listener is declared after the trigger and so is destroyed before it; detaching first
    // leaves no link to it.
    trigger->detach();
}

// A null trigger and one with an empty id are both refused with false and leave the set unchanged.
TEST(GeofenceTriggerTest, ASetHoldsOneTriggerPerIdAndDetachesTheOnesThatLeaveIt) {
    TestSupport::TriggerReports listener;
    PropertyGeofences set(5, &listener);
    EXPECT_FALSE(set.addGeofence(nullptr));
    EXPECT_FALSE(set.addGeofence(GeofenceTrigger::Builder(5, "").setLocationCriteria(onEnter(12)).build()));
    EXPECT_TRUE(set.getGeofences().empty());

    const auto first = onEnter(12);
    const auto second = onEnter(14);
    ASSERT_TRUE(set.addGeofence(GeofenceTrigger::Builder(5, "a").setLocationCriteria(first).build()));
    first->onLocationStatusChange(status(5, 12));
    const auto replacement = GeofenceTrigger::Builder(5, "a").setLocationCriteria(second).build();
    // Adding under an id already in use succeeds: the new trigger takes the place of the old one,
    // which is detached and loses its listener.
    ASSERT_TRUE(set.addGeofence(replacement));
    EXPECT_EQ(set.getGeofences().size(), 1u);
    EXPECT_EQ(set.getGeofences().get("a"), replacement);
    first->onLocationStatusChange(status(5, 0));  // the replaced trigger reports nothing more
    second->onLocationStatusChange(status(5, 14));

    // The result tells whether the id was held, so removing an unknown id or the same id twice is
    // harmless and returns false.
    EXPECT_FALSE(set.removeGeofence("b"));
    EXPECT_TRUE(set.removeGeofence("a"));
    EXPECT_FALSE(set.removeGeofence("a"));
    second->onLocationStatusChange(status(5, 0));  // nor does the removed one
    // One "true" comes from the first trigger and one from its replacement. No "5/a=false"
    // appears, since both exits were fed after the trigger concerned had been detached.
    EXPECT_EQ(listener.lines.all(), (std::vector<std::string>{"5/a=true", "5/a=true"}));
}

}  // namespace
}  // namespace VelnoraCpp
