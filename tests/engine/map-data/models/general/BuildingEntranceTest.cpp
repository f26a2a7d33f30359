/*
 * Checks building entrances in three areas: reading the message, finding the zones reachable
 * through an entrance, and estimating the heading of someone who enters. The zone tests load a
 * small graph of property nodes and transitions, plus building 3 with one entrance node, into the
 * shared map data manager. They expect a search that widens from the transition's far node to its
 * neighbours and then to their neighbours, with the whole property as fallback. The heading tests
 * place neighbours around entrance nodes in chosen directions and compare both the averaged
 * heading and the logged failure reason.
 */
#include "engine/map-data/models/general/BuildingEntrance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/EntranceExitType.h"
#include "engine/core/models/Zone.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/map-data/models/general/InitBuildingEntrance.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/GraphTestData.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::GraphData;
using ZoneSet = std::unordered_set<Zone, Zone::Hash, Zone::Compare>;

constexpr int32_t kProperty = 1;
constexpr int32_t kBuilding = 3;
// Equals 10 * kBuilding, the rule the building() helper uses for floor ids. As a result
// building(3) is exactly the entrance's own zone.
constexpr int32_t kFloor = 30;
constexpr int32_t kEntranceEntity = 300;
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

PositioningProto::BuildingEntrance entranceMessage(int32_t floorId, int32_t entityId) {
    PositioningProto::BuildingEntrance message;
    message.set_floorid(floorId);
    message.set_entityid(entityId);
    message.set_polygonid(11);
    message.set_name("North door");
    message.set_x(12.5);
    message.set_y(-3.25);
    message.set_entranceexittype(PositioningProto::ENTRANCE_EXIT_TYPE_SECONDARY_ENTRANCE);
    return message;
}

TEST(BuildingEntranceTest, ConstructionKeepsAbsoluteCoordinatesAndTheGivenIds) {
    // Starts from empty map data, so the entrance's floor cannot be found and z falls back to 0.
    const TestSupport::ScopedMapData emptyMapData;
    // The 44 is the entrance id, which is separate from the entity id 8 and the polygon id 11 held
    // in the message. Distinct numbers make a swapped field show up.
    InitBuildingEntrance entrance(entranceMessage(31, 8), kProperty, kBuilding, 44);
    EXPECT_EQ(entrance.getPropertyId(), kProperty);
    EXPECT_EQ(entrance.getBuildingId(), kBuilding);
    EXPECT_EQ(entrance.getFloorId(), 31);
    EXPECT_EQ(entrance.getEntityId(), 8);
    EXPECT_EQ(entrance.getEntranceId(), 44);
    EXPECT_EQ(entrance.getPolygonId(), 11);
    EXPECT_EQ(entrance.getName(), "North door");
    // The message's x and y are expected unchanged, since entrances store absolute coordinates and
    // no parent offset is added.
    EXPECT_DOUBLE_EQ(entrance.getX(), 12.5);
    EXPECT_DOUBLE_EQ(entrance.getY(), -3.25);
    EXPECT_EQ(entrance.getZ(), 0.0);  // a floor the manager does not know
    EXPECT_EQ(entrance.getEntranceExitType(), 20);

    entrance.setPropertyId(2);
    entrance.setBuildingId(4);
    entrance.setFloorId(41);
    entrance.setZ(4.5);
    // Copying into a plain BuildingEntrance has to carry over the values changed through the
    // setters, z included.
    const BuildingEntrance copy = entrance;
    EXPECT_EQ(copy.getPropertyId(), 2);
    EXPECT_EQ(copy.getBuildingId(), 4);
    EXPECT_EQ(copy.getFloorId(), 41);
    EXPECT_EQ(copy.getZ(), 4.5);

    const BuildingEntrance empty(PositioningProto::BuildingEntrance(), kProperty, kBuilding, 1);
    // An unset floor reads as 0 here, not as the -1 that stands for "no floor" in zones.
    EXPECT_EQ(empty.getFloorId(), 0);
    EXPECT_EQ(empty.getName(), "");
    EXPECT_EQ(empty.getEntranceExitType(), 0);
}

TEST(BuildingEntranceTest, EntranceExitCodesOutsideTheTableReadAsUnknown) {
    // Field 100 with the value 60, which the message's enumeration does not list, as it arrives in bytes.
    PositioningProto::BuildingEntrance fromBytes;
    // The value has to arrive through parsing, because the enumeration has no named constant for
    // it to pass to the setter.
    ASSERT_TRUE(fromBytes.ParseFromString(std::string{'\xa0', '\x06', '\x3c'}));
    const BuildingEntrance entrance(fromBytes, kProperty, kBuilding, 1);
    EXPECT_EQ(entrance.getEntranceExitType(), 0);
    EXPECT_EQ(Common::getEntranceExitType(static_cast<EntranceExitType>(entrance.getEntranceExitType())),
              "UNKNOWN_ENTRANCE_TYPE");
}

TEST(BuildingEntranceTest, LinkedZoneFollowsTheTransitionsDirection) {
    const Zone inside(kProperty, kBuilding, kFloor);
    const Zone outside(kProperty, -1, -1);
    for (const bool reversible : {false, true}) {
        SCOPED_TRACE(reversible ? "reversible" : "one-way");
        // The end building and floor are left unset. The expected outside zone shows that they
        // read as -1, which means outdoors within the property.
        PositioningProto::Transition message;
        message.set_reversible(reversible);
        message.set_startpropertyid(kProperty);
        message.set_startbuildingid(kBuilding);
        message.set_startfloorid(kFloor);
        message.set_endpropertyid(kProperty);
        const Transition transition(message, 1);
        // Going from start to end works for both kinds of transition.
        EXPECT_EQ(BuildingEntrance::findLinkedZone(transition, inside), std::optional<Zone>(outside));
        // Going from end to start needs a reversible transition; a one-way one gives no zone.
        EXPECT_EQ(BuildingEntrance::findLinkedZone(transition, outside),
                  reversible ? std::optional<Zone>(inside) : std::nullopt);
        // A zone on neither side of the transition has no linked zone, whatever the direction.
        EXPECT_EQ(BuildingEntrance::findLinkedZone(transition, Zone(kProperty, 9, 90)), std::nullopt);
    }
}

// Property nodes and transitions around building 3's entrance node 30001 (entity 300, floor 30).
class TransitionZonesTest : public TestSupport::MapDataFixture {
  protected:
    // Neighbours and transitions are given as bare ids that nothing here validates, so a test can
    // refer to a transition that does not exist.
    struct PropertyNode {
        int32_t id;
        int32_t floorId;
        std::vector<int32_t> neighbours;
        std::vector<int32_t> transitions;
    };
    // Transitions are reversible unless a test says otherwise, so the search can follow them from
    // either side, whichever zone is written as the start.
    struct PropertyTransition {
        int32_t id;
        Zone start;
        int32_t startNode;
        Zone end;
        int32_t endNode;
        bool reversible = true;
    };

    // Outdoors is building -1. The default floor -1 stands for the property as a whole, so
    // outdoor() and outdoor(0) are different zones, and the tests use that to tell the fallback
    // from a real find.
    static Zone outdoor(int32_t floorId = -1) { return Zone(kProperty, -1, floorId); }
    static Zone building(int32_t buildingId) { return Zone(kProperty, buildingId, 10 * buildingId); }

    // Translates the short node and transition lists into protobuf messages, loads them as the
    // property, then loads building 3. The third list holds the property transitions that the
    // building's entrance node links to; these are where the zone search starts.
    void install(const std::vector<PropertyNode>& nodes, const std::vector<PropertyTransition>& transitions,
                 const std::vector<int32_t>& parentTransitions) {
        PositioningProto::PropertyNodes nodeMessage;
        nodeMessage.set_propertyid(kProperty);
        for (const PropertyNode& node : nodes) {
            auto* pair = nodeMessage.add_nodemap();
            pair->set_key(node.id);
            PositioningProto::Node* value = pair->mutable_value();
            value->set_datatype(PositioningProto::MAP_DATA_TYPE_PROPERTY);
            value->set_floorid(node.floorId);
            for (const int32_t neighbour : node.neighbours) {
                auto* link = value->add_linkednodes();
                link->set_key(neighbour);
                link->set_value(1.0f);
            }
            for (const int32_t id : node.transitions) value->add_linkedtransitionids(id);
        }
        PositioningProto::PropertyTransitions transitionMessage;
        transitionMessage.set_propertyid(kProperty);
        for (const PropertyTransition& t : transitions) {
            auto* pair = transitionMessage.add_transitions();
            pair->set_key(t.id);
            PositioningProto::Transition* value = pair->mutable_value();
            value->set_datatype(PositioningProto::MAP_DATA_TYPE_PROPERTY);
            value->set_transitiontype(PositioningProto::TRANSITION_TYPE_ENTRANCE_EXIT);
            value->set_reversible(t.reversible);
            value->set_startpropertyid(t.start.getPropertyId());
            value->set_startbuildingid(t.start.getBuildingId());
            value->set_startfloorid(t.start.getFloorId());
            value->set_startnodeid(t.startNode);
            value->set_endpropertyid(t.end.getPropertyId());
            value->set_endbuildingid(t.end.getBuildingId());
            value->set_endfloorid(t.end.getFloorId());
            value->set_endnodeid(t.endNode);
        }
        GraphData::installProperty(kProperty, nodeMessage, transitionMessage);
        installBuilding(parentTransitions);
    }

    // Kept apart from install() so that a test can load the building without any property data.
    void installBuilding(const std::vector<int32_t>& parentTransitions) {
        PositioningProto::BuildingNodes nodes;
        auto* node = nodes.add_nodemap();
        node->set_key(30001);
        node->mutable_value()->set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
        node->mutable_value()->set_floorid(kFloor);
        node->mutable_value()->set_entityid(kEntranceEntity);
        // Ties the building graph to the property graph: the ids name property transitions, not
        // transitions inside the building.
        for (const int32_t id : parentTransitions) node->mutable_value()->add_linkedparenttransitionids(id);
        PositioningProto::BuildingEntities entities;
        auto* entity = entities.add_entitymap();
        entity->set_key(kEntranceEntity);
        *entity->mutable_value() = TestSupport::entityMessage(kBuilding, kFloor, {30001}, true);
        PositioningProto::BuildingEntrances entrances;
        auto* entrance = entrances.add_entrancemap();
        entrance->set_key(31);
        *entrance->mutable_value() = entranceMessage(kFloor, kEntranceEntity);
        graph_.installBuilding(kProperty, kBuilding, nodes, entities, entrances);
    }

    // Looks the entrance up by its entity id 300, not by its entrance id 31. The building must be
    // loaded first, because the cached building is dereferenced without a check. A missing
    // entrance gives an empty set, so a test that expects zones fails instead of crashing.
    static ZoneSet zonesOfTheEntrance() {
        const auto entrance =
            MapDataManager::getInstance()->getCachedBuildingDataUi(kBuilding)->getBuildingEntrance(
                kEntranceEntity);
        return entrance == nullptr ? ZoneSet{} : entrance->getTransitionZones();
    }

    GraphData graph_;
};

TEST_F(TransitionZonesTest, FarNodeThatGoesOnGivesTheParentTransitionsOtherSide) {
    // Stage one: the far node 1 (floor 0 of the outdoors) has a second transition that exists.
    install({{1, 0, {}, {1, 5}}},
            {{1, building(3), 30001, outdoor(0), 1}, {5, outdoor(0), 1, building(4), 40001}}, {1});
    // Building 4 lies behind transition 5 but is not reported. The second transition proves that
    // the far node leads onward, and the result is the zone of that node.
    EXPECT_EQ(zonesOfTheEntrance(), (ZoneSet{outdoor(0)}));
}

TEST_F(TransitionZonesTest, FarNodesSecondTransitionMustExist) {
    // Transition 6 is not in the property's transitions: stage one adds nothing and no neighbour leads
    // anywhere, so the property as a whole is the result.
    install({{1, 0, {}, {1, 6}}}, {{1, building(3), 30001, outdoor(0), 1}}, {1});
    // The result has floor -1, not the far node's floor 0, which shows that it is the fallback and
    // not a stage-one find.
    EXPECT_EQ(zonesOfTheEntrance(), (ZoneSet{outdoor()}));
}

TEST_F(TransitionZonesTest, SingleTransitionFarNodeLooksAtItsNeighbours) {
    // Stage two: the far node 1 has only the parent transition; its neighbour 2 joins building 4.
    install({{1, -1, {2}, {1}}, {2, -1, {1}, {2}}},
            {{1, building(3), 30001, outdoor(), 1}, {2, building(4), 40001, outdoor(), 2}}, {1});
    // Transition 2 is written from building 4 to node 2, so it is followed backwards here, which
    // works because it is reversible. The zone found is building 4 with floor 40.
    EXPECT_EQ(zonesOfTheEntrance(), (ZoneSet{building(4)}));
}

TEST_F(TransitionZonesTest, NeighboursOfNeighboursAreTheLastStage) {
    // Stage three: neighbour 2 has no transitions, its neighbour 3 joins building 5.
    install({{1, -1, {2}, {1}}, {2, -1, {1, 3}, {}}, {3, -1, {2}, {3}}},
            {{1, building(3), 30001, outdoor(), 1}, {3, building(5), 50001, outdoor(), 3}}, {1});
    // The path is entrance node 30001, transition 1, node 1, node 2, node 3, transition 3,
    // building 5. Node 2 contributes nothing itself but must still be passed through.
    EXPECT_EQ(zonesOfTheEntrance(), (ZoneSet{building(5)}));
}

TEST_F(TransitionZonesTest, TheEntrancesOwnZoneIsNeverAdded) {
    // Neighbour 2 leads back into the entrance's own zone only.
    install(
        {{1, -1, {2}, {1}}, {2, -1, {1}, {4}}},
        {{1, building(3), 30001, outdoor(), 1}, {4, Zone(kProperty, kBuilding, kFloor), 30002, outdoor(), 2}},
        {1});
    // The single zone that the neighbours yield is building 3, floor 30, which is filtered out.
    // The set is then empty, so the property fallback applies.
    EXPECT_EQ(zonesOfTheEntrance(), (ZoneSet{outdoor()}));
}

TEST_F(TransitionZonesTest, OneWayParentTransitionIntoTheBuildingIsNotFollowed) {
    // Transition 1 runs from outdoors into building 3 and is not reversible, so from the entrance
    // it has no other side. Node 2 would otherwise lead to building 4, whose absence from the
    // result shows that the search stopped before reaching it.
    install({{1, -1, {2}, {1}}, {2, -1, {1}, {2}}},
            {{1, outdoor(), 1, building(3), 30001, false}, {2, building(4), 40001, outdoor(), 2}}, {1});
    EXPECT_EQ(zonesOfTheEntrance(), (ZoneSet{outdoor()}));
}

TEST_F(TransitionZonesTest, WithoutParentTransitionsThePropertyIsTheResult) {
    // The property is loaded but empty, which is enough for the fallback. Compare the next test,
    // where it is not loaded at all.
    install({}, {}, {});
    EXPECT_EQ(zonesOfTheEntrance(), (ZoneSet{outdoor()}));
}

TEST_F(TransitionZonesTest, WithoutPropertyDataInMemoryThereAreNoZones) {
    // The entrance node refers to transition 1, but no property is in memory to resolve it. The
    // result is an empty set, without the property fallback.
    installBuilding({1});
    EXPECT_TRUE(zonesOfTheEntrance().empty());
}

TEST_F(TransitionZonesTest, VenueEntranceLeadsToTheOtherBuildingThroughTheOutdoors) {
    // Two buildings whose entrances' outside nodes both link to the one node of the outdoor pathway.
    TestSupport::VenueBuilder venue(kProperty);
    venue.boundary(TestSupport::rect(0, 0, 100, 50))
        .outdoorPathway(TestSupport::rect(0, 0, 100, 6), {{50, 3}});
    // This reference is used again after building(2) has been added, so the builder must keep
    // references to its buildings valid as it grows.
    TestSupport::BuildingBuilder& west = venue.building(1).outline(TestSupport::rect(10, 10, 40, 40));
    west.entrance(0, TestSupport::rect(24, 10, 26, 11), {25, 10.5}, {25, 7}, "West");
    TestSupport::BuildingBuilder& east = venue.building(2).outline(TestSupport::rect(60, 10, 90, 40));
    east.entrance(0, TestSupport::rect(74, 10, 76, 11), {75, 10.5}, {75, 7}, "East");
    GraphData::installProperty(venue);
    // The test loads building 1 alone; the link to building 2 comes from the property's own nodes
    // and transitions.
    graph_.installBuilding(venue, 1);

    const auto entrance = MapDataManager::getInstance()->getCachedBuildingDataUi(1)->getBuildingEntrance(
        west.entranceIds().front().entityId);
    ASSERT_NE(entrance, nullptr);
    // From the west entrance's outside node at (25, 7) the search crosses the pathway node at (50,
    // 3) to the east one at (75, 7), and from there enters building 2. The expected floor id is
    // taken from the builder, so the test does not depend on how ids are numbered.
    EXPECT_EQ(entrance->getTransitionZones(), (ZoneSet{Zone(kProperty, 2, east.floor(0).floorId())}));
}

// Building 3 whose entrance entity owns one node per heading; each such node has neighbours in the given
// directions (degrees, 0 along +y, 90 along +x).
class InitialHeadingTest : public TestSupport::MapDataFixture {
  protected:
    // Each inner list describes one entrance node and the directions of its neighbours. Entrance
    // nodes get ids from 1 upwards and sit 10 apart on the x axis; neighbours get ids from 1000
    // and have no links of their own. Without the entity the nodes still exist, but nothing ties
    // them to the entrance.
    void install(const std::vector<std::vector<float>>& neighbourDirections, bool withEntity = true) {
        PositioningProto::BuildingNodes nodes;
        std::vector<int32_t> entityNodes;
        int32_t nextNeighbour = 1000;
        for (size_t i = 0; i < neighbourDirections.size(); ++i) {
            const int32_t id = static_cast<int32_t>(i) + 1;
            const float x = 10.0f * static_cast<float>(id);
            // This pointer stays valid while neighbours are added below, because a repeated
            // message field in protobuf keeps its elements in place when it grows.
            auto* node = addNode(&nodes, id, x, 0.0f);
            entityNodes.push_back(id);
            for (const float degrees : neighbourDirections[i]) {
                const int32_t neighbour = nextNeighbour++;
                // Places the neighbour 2 units away, with sine for x and cosine for y because
                // headings start at +y and turn towards +x. Direction 90 on node 1 gives (12, 0),
                // and direction 0 gives (10, 2).
                addNode(&nodes, neighbour, x + 2.0f * std::sin(degrees * kDegree),
                        2.0f * std::cos(degrees * kDegree));
                auto* link = node->add_linkednodes();
                link->set_key(neighbour);
                link->set_value(2.0f);
            }
            auto* missing = node->add_linkednodes();  // a neighbour id the building does not hold
            missing->set_key(999);
            missing->set_value(1.0f);
        }
        PositioningProto::BuildingEntities entities;
        if (withEntity) {
            auto* entity = entities.add_entitymap();
            entity->set_key(kEntranceEntity);
            *entity->mutable_value() = TestSupport::entityMessage(kBuilding, kFloor, entityNodes, true);
        }
        graph_.installBuilding(kProperty, kBuilding, nodes, entities, PositioningProto::BuildingEntrances());
    }

    static PositioningProto::Node* addNode(PositioningProto::BuildingNodes* nodes, int32_t id, float x,
                                           float y) {
        auto* pair = nodes->add_nodemap();
        pair->set_key(id);
        PositioningProto::Node* node = pair->mutable_value();
        node->set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
        node->set_floorid(kFloor);
        node->set_xlocal(x);
        node->set_ylocal(y);
        return node;
    }

    // Builds a separate entrance that refers to entity 300; the loaded building holds no entrances
    // itself. Capturing starts after construction, so the log holds just what the heading
    // calculation prints.
    static std::optional<HeadingData> initialHeading(std::string* log) {
        const BuildingEntrance entrance(entranceMessage(kFloor, kEntranceEntity), kProperty, kBuilding, 31);
        ::testing::internal::CaptureStdout();
        std::optional<HeadingData> heading = entrance.getInitialHeading();
        *log = ::testing::internal::GetCapturedStdout();
        return heading;
    }

    GraphData graph_;
};

TEST_F(InitialHeadingTest, CircularMeanOfTheNodesHeadingsWithAFixedAccuracy) {
    struct Case {
        std::vector<float> perNodeDegrees;
        std::optional<float> meanDegrees;  // empty: no heading
    };
    const Case cases[] = {
        {{350.0f, 10.0f, 20.0f}, 20.0f / 3.0f},  // the circular mean, not 126.7
        {{0.0f, 90.0f}, 45.0f},                  // deviation just under the threshold
        {{0.0f, 120.0f}, std::nullopt},          // deviation above it
        {{30.0f}, 30.0f},                        // one node: deviation 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.perNodeDegrees));
        // Every case loads building 3 anew, so the previous case's graph has to be removed first.
        TestSupport::resetMapData();
        std::vector<std::vector<float>> directions;
        // One neighbour per node makes each node's own heading exact, leaving the averaging across
        // nodes as the thing under test.
        for (const float degrees : c.perNodeDegrees) directions.push_back({degrees});
        install(directions);
        std::string log;
        const std::optional<HeadingData> heading = initialHeading(&log);
        if (!c.meanDegrees.has_value()) {
            EXPECT_FALSE(heading.has_value());
            // The whole text is compared, so a change in wording or in the one-decimal rounding
            // breaks this test.
            EXPECT_EQ(log,
                      "VELNORALib VERBOSE:    BuildingEntrance: init_heading -> Failed due to heading_std: "
                      "1.5 > TH "
                      "(1.1)\n");
            continue;
        }
        ASSERT_TRUE(heading.has_value()) << log;
        // The tolerance covers the float sine and cosine used to place the neighbours. For the
        // first case the expected value is 6.67 degrees, or about 0.116 radians.
        EXPECT_NEAR(heading->getHeading(), *c.meanDegrees * kDegree, 1e-3f);
        ASSERT_TRUE(heading->getHeadingStd().has_value());
        EXPECT_FLOAT_EQ(*heading->getHeadingStd(), 1.4835298f);  // 85 degrees, not the measured spread
        EXPECT_EQ(log, "");
    }
}

TEST_F(InitialHeadingTest, EachNodesHeadingIsTheMeanTowardsItsNeighbours) {
    install({{80.0f, 100.0f}});
    const auto building = MapDataManager::getInstance()->getCachedBuildingDataUi(kBuilding);
    const std::optional<float> heading = BuildingEntrance::findAvgHeadingFromEntranceNode(*building, 1);
    ASSERT_TRUE(heading.has_value());
    // Directions 80 and 100 average to 90 degrees, about 1.571 radians. The link to the unknown
    // node 999 must be skipped and not counted as a direction.
    EXPECT_NEAR(*heading, 90.0f * kDegree, 1e-4f);
    // A node id that the building does not hold gives no heading instead of an error.
    EXPECT_FALSE(BuildingEntrance::findAvgHeadingFromEntranceNode(*building, 555).has_value());
    // Node 1000 has no neighbours of its own.
    EXPECT_FALSE(BuildingEntrance::findAvgHeadingFromEntranceNode(*building, 1000).has_value());
}

TEST_F(InitialHeadingTest, FailuresNameTheirReason) {
    std::string log;
    // Has to come before the first install, since it checks the case where the building is not
    // loaded. That failure is silent, unlike the two below.
    EXPECT_FALSE(initialHeading(&log).has_value());
    EXPECT_EQ(log, "");  // the building is not in memory

    install({{10.0f}}, /*withEntity=*/false);
    EXPECT_FALSE(initialHeading(&log).has_value());
    EXPECT_EQ(log, "VELNORALib VERBOSE:    BuildingEntrance: init_heading -> Failed due to entity is null\n");

    TestSupport::resetMapData();
    // Two entrance nodes whose one link leads to the unknown node 999, so neither has a heading
    // and there is nothing to average.
    install({{}, {}});
    EXPECT_FALSE(initialHeading(&log).has_value());
    EXPECT_EQ(
        log,
        "VELNORALib VERBOSE:    BuildingEntrance: init_heading -> Failed due to heading_avg couldn't be "
        "found\n");
}

}  // namespace
}  // namespace VelnoraCpp
