/*
 * Pins the exact JSON text a plot trigger writes by comparing whole strings, so key order, number
 * form and left-out records all count. The first test covers absent records, the second filled
 * ones and the empty list.
 */
#include "engine/triggers/models/PlotTrigger.h"

#include <gtest/gtest.h>

namespace VelnoraCpp {
namespace {

TEST(PlotTriggerTest, WritesOnlyTheRecordsThatArePresent) {
    PlotTrigger bare;
    bare.triggerId = "t1";
    EXPECT_EQ(bare.serialize(), R"({"triggerId":"t1","triggered":false})");

    PlotTrigger located;
    located.triggerId = "t2";
    located.triggered = true;
    // Nothing is set on the criteria, so the expected text shows the defaults: ids of -1 and false
    // flags are written, while the two unset geofences leave no key.
    located.locationCriteria = std::make_shared<PlotTrigger::PlotLocationCriteria>();
    EXPECT_EQ(located.serialize(),
              R"({"triggerId":"t2","triggered":true,"locationCriteria":{"pId":-1,"bId":-1,"fId":-1,)"
              R"("triggered":false,"recentChange":false}})");
}

TEST(PlotTriggerTest, WritesCirclesPolygonsAndBehaviourInOrder) {
    PlotTrigger plot;
    plot.triggerId = "t";
    plot.locationCriteria = std::make_shared<PlotTrigger::PlotLocationCriteria>();
    plot.locationCriteria->propertyId = 5;
    // 1.5, -2.0 and the float 7.5 are exact in binary, so no rounding digits can enter the
    // expected text.
    plot.locationCriteria->outerGeofence =
        std::make_shared<PlotTrigger::OuterGeofence>(PlotTrigger::OuterGeofence{1.5, -2.0, 7.5F});
    plot.locationCriteria->innerGeofence = std::make_shared<PlotTrigger::InnerGeofence>();
    plot.locationCriteria->innerGeofence->points.emplace_back(1.0, 2.0);
    plot.behaviourCriteria = std::make_shared<PlotTrigger::PlotBehaviourCriteria>();
    plot.behaviourCriteria->keywords = {"coffee"};
    // Set after the behaviour record yet expected before it: the writer fixes the order, not the
    // assignments.
    plot.demographicCriteria = std::make_shared<PlotTrigger::PlotDemographicCriteria>();
    plot.demographicCriteria->genders = {"f"};

    EXPECT_EQ(
        plot.serialize(),
        R"({"triggerId":"t","triggered":false,"locationCriteria":{"pId":5,"bId":-1,"fId":-1,)"
        R"("outerGeofence":{"x":1.5,"y":-2.0,"radius":7.5},"innerGeofence":{"points":[{"x":1.0,"y":2.0}]},)"
        R"("triggered":false,"recentChange":false},)"
        R"("demographicCriteria":{"minAge":-1,"maxAge":-1,"genders":["f"],"devices":[]},)"
        R"("behaviourCriteria":{"keywords":["coffee"],"foundKeywords":[],"minKeywords":-1,)"
        R"("minSessionTimeSec":0.0,"minVisit":-1,"maxVisit":-1}})");
    EXPECT_EQ(PlotTrigger::serializeList({}), "[]");
}

}  // namespace
}  // namespace VelnoraCpp
