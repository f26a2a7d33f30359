/*
 * Follows the links between outdoor nodes, building nodes, transitions and entrances. The first
 * tests build InitNode straight from a message; the fixture then stores a small property graph and
 * its buildings in MapDataManager, and nodes taken from there are asked for their neighbours,
 * entity and entrance. An outdoor node reaches a building through its linked transitions, and a
 * building node reaches the outdoors through its parent transitions. Data has to be installed
 * before a look-up can find it, and tests that start over with another arrangement reset the
 * stored data first.
 */
#include "engine/map-data/models/general/Node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/map-data/models/general/InitNode.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/property/PropertyNodes.h"
#include "engine/map-data/models/property/PropertyTransitions.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/HashSet.h"
#include "tests/support/GraphTestData.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::GraphData;
using NodePairs = std::vector<std::pair<int32_t, int32_t>>;

PositioningProto::Node nodeMessage(PositioningProto::MapDataType type, int32_t floorId, int32_t entityId,
                                   const std::vector<int32_t>& transitions = {},
                                   const std::vector<int32_t>& parentTransitions = {}) {
    PositioningProto::Node message;
    message.set_datatype(type);
    message.set_floorid(floorId);
    // An entity id of 0 means that the message names no entity. The field stays unset and the node
    // reads 0.
    if (entityId != 0) message.set_entityid(entityId);
    for (const int32_t id : transitions) message.add_linkedtransitionids(id);
    for (const int32_t id : parentTransitions) message.add_linkedparenttransitionids(id);
    return message;
}

TEST(NodeTest, ConstructionReadsTheMessageAndAddsTheParentsOffsets) {
    // Transition 5 is listed twice; the node keeps its links in a set, so {5, 6} is left.
    PositioningProto::Node message =
        nodeMessage(PositioningProto::MAP_DATA_TYPE_BUILDING, 31, 0, {5, 6, 5}, {9});
    message.set_xlocal(1.5f);
    message.set_ylocal(-2.25f);
    for (const auto& [neighbour, length] :
         std::vector<std::pair<int32_t, float>>{{12, 3.0f}, {13, 1.0f}, {12, 4.0f}}) {
        auto* link = message.add_linkednodes();
        link->set_key(neighbour);
        link->set_value(length);
    }
    message.add_linkednodesids_oldproto(77);  // the older link form is not read

    struct Case {
        const char* name;
        IParentMercatorOffset* parent;
        int32_t propertyId;
        int32_t buildingId;
        double x;
        double y;
    };
    // Neither parent has a floor (-1), yet the node must report floor 31: a node takes its floor
    // from its own message and only the property and building ids from the parent.
    ParentMercatorOffset building(3, 8, -1, 100.0, 200.0);
    ParentMercatorOffset property(3, -1, -1, -50.0, 0.5);
    const Case cases[] = {
        {"no parent", nullptr, -1, -1, 1.5, -2.25},
        {"building parent", &building, 3, 8, 101.5, 197.75},
        {"property parent", &property, 3, -1, -48.5, -1.75},
    };
    // The building row gives 100 + 1.5 = 101.5 and 200 - 2.25 = 197.75, the property row -50 + 1.5
    // = -48.5 and 0.5 - 2.25 = -1.75. Without a parent the local values stand as they are and both
    // ids are -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InitNode node(message, c.parent, 44);
        EXPECT_EQ(node.getMapDataType(), 2);
        EXPECT_EQ(node.getNodeId(), 44);
        EXPECT_EQ(node.getFloorId(), 31);
        EXPECT_EQ(node.getEntityId(), 0);
        EXPECT_EQ(node.getPropertyId(), c.propertyId);
        EXPECT_EQ(node.getBuildingId(), c.buildingId);
        EXPECT_DOUBLE_EQ(node.getX(), c.x);
        EXPECT_DOUBLE_EQ(node.getY(), c.y);
        // The first length of a repeated neighbour stays.
        EXPECT_EQ(node.getLinkedNodes(), (std::unordered_map<int32_t, float>{{12, 3.0f}, {13, 1.0f}}));
        EXPECT_EQ(node.getLinkedTransitionIds(), (std::unordered_set<int32_t>{5, 6}));
        EXPECT_EQ(node.getLinkedParentTransitionIds(), (std::unordered_set<int32_t>{9}));
    }
}

TEST(NodeTest, MapDataTypeHeightAndCopies) {
    ParentMercatorOffset parent(3, 8, -1, 0.0, 0.0);
    EXPECT_EQ(
        InitNode(nodeMessage(PositioningProto::MAP_DATA_TYPE_PROPERTY, 1, 0), &parent, 1).getMapDataType(),
        1);
    EXPECT_EQ(
        InitNode(nodeMessage(PositioningProto::MAP_DATA_TYPE_NOT_SET, 1, 0), &parent, 1).getMapDataType(), 0);
    PositioningProto::Node unknownType;
    ASSERT_TRUE(unknownType.ParseFromString(std::string{'\x08', '\x09'}));  // datatype 9 from outside
    EXPECT_EQ(InitNode(unknownType, &parent, 1).getMapDataType(), 0);

    InitNode node(nodeMessage(PositioningProto::MAP_DATA_TYPE_BUILDING, 1, 700), &parent, 40);
    // Setting a height has no effect on a node: getZ still answers 0, whereas setX and setY do
    // change the position.
    node.setZ(5.0);
    EXPECT_EQ(node.getZ(), 0.0);
    node.setX(7.0);
    node.setY(-3.0);
    // Copying into the base type keeps the coordinates as last set, not those of the message,
    // along with the ids.
    const Node copy = node;
    EXPECT_EQ(copy.getX(), 7.0);
    EXPECT_EQ(copy.getY(), -3.0);
    EXPECT_EQ(copy.getBuildingId(), 8);  // the same parent
    EXPECT_EQ(copy.getEntityId(), 700);
}

// Property 1 with outdoor node 100 and buildings 7 and 8, each with an entrance node (40 and 50) joined to
// node 100 by an entrance/exit transition.
class NodeGraphTest : public TestSupport::MapDataFixture {
  protected:
    static constexpr int32_t kProperty = 1;
    static constexpr int32_t kOutdoorNode = 100;

    // A building id of -1 marks an outdoor end, which then has floor -1 too. Otherwise the floor
    // is ten times the building id, the same rule as in installBuilding, so building 7 ends on
    // floor 70.
    static PositioningProto::Transition transition(PositioningProto::TransitionType type,
                                                   int32_t startBuilding, int32_t startNode,
                                                   int32_t endBuilding, int32_t endNode) {
        PositioningProto::Transition message;
        message.set_datatype(PositioningProto::MAP_DATA_TYPE_PROPERTY);
        message.set_transitiontype(type);
        message.set_reversible(true);
        message.set_startpropertyid(kProperty);
        message.set_startbuildingid(startBuilding);
        message.set_startfloorid(startBuilding == -1 ? -1 : 10 * startBuilding);
        message.set_startnodeid(startNode);
        message.set_endpropertyid(kProperty);
        message.set_endbuildingid(endBuilding);
        message.set_endfloorid(endBuilding == -1 ? -1 : 10 * endBuilding);
        message.set_endnodeid(endNode);
        return message;
    }

    // Transitions: 1 building 7 node 40 -> node 100 (entrance/exit); 2 stairs from node 100 to node 101;
    // 3 building 8 node 50 -> node 555 (does not touch node 100); 4 node 100 -> building 8 node 50
    // (entrance/exit, the property node at the start). Node 100 also names the missing transition 99.
    void installProperty(const std::vector<int32_t>& outdoorLinks = {1, 2, 3, 4, 99}) {
        PositioningProto::PropertyNodes nodes;
        nodes.set_propertyid(kProperty);
        auto* pair = nodes.add_nodemap();
        pair->set_key(kOutdoorNode);
        *pair->mutable_value() = nodeMessage(PositioningProto::MAP_DATA_TYPE_PROPERTY, -1, 900, outdoorLinks);
        PositioningProto::PropertyTransitions transitions;
        transitions.set_propertyid(kProperty);
        // The numbers in front are the keys of the transition map. A node's links refer to these
        // keys, so they have to agree with the ids passed in outdoorLinks.
        const std::pair<int32_t, PositioningProto::Transition> list[] = {
            {1, transition(PositioningProto::TRANSITION_TYPE_ENTRANCE_EXIT, 7, 40, -1, kOutdoorNode)},
            {2, transition(PositioningProto::TRANSITION_TYPE_STAIRS, -1, kOutdoorNode, -1, 101)},
            {3, transition(PositioningProto::TRANSITION_TYPE_ENTRANCE_EXIT, 8, 50, -1, 555)},
            {4, transition(PositioningProto::TRANSITION_TYPE_ENTRANCE_EXIT, -1, kOutdoorNode, 8, 50)},
        };
        for (const auto& [id, message] : list) {
            auto* entry = transitions.add_transitions();
            entry->set_key(id);
            *entry->mutable_value() = message;
        }
        PositioningProto::PropertyEntities entities;
        entities.set_propertyid(kProperty);
        // Entity 900 is the one that the outdoor node names in its message, which lets getEntity
        // find it. It is not marked as an entrance, so that node's entrance has to come from a
        // building.
        auto* entity = entities.add_entitymap();
        entity->set_key(900);
        entity->mutable_value()->set_datatype(PositioningProto::MAP_DATA_TYPE_PROPERTY);
        GraphData::installProperty(kProperty, nodes, transitions, &entities);
    }

    // Building `buildingId` with entrance node `nodeId` (parent transitions as given) on floor 10 * b,
    // its entity 100 * b (an entrance/exit unless `entranceEntity` is false) and, when `entranceType` is
    // not 0, the entrance record of that entity.
    void installBuilding(int32_t buildingId, int32_t nodeId, const std::vector<int32_t>& parentTransitions,
                         int32_t entranceType = 10, bool entranceEntity = true) {
        // Building 7 thus gets floor 70 and entity 700, and building 8 gets floor 80 and entity
        // 800.
        const int32_t floorId = 10 * buildingId;
        const int32_t entityId = 100 * buildingId;
        PositioningProto::BuildingNodes nodes;
        auto* node = nodes.add_nodemap();
        node->set_key(nodeId);
        *node->mutable_value() =
            nodeMessage(PositioningProto::MAP_DATA_TYPE_BUILDING, floorId, entityId, {}, parentTransitions);
        PositioningProto::BuildingEntities entities;
        auto* entity = entities.add_entitymap();
        entity->set_key(entityId);
        *entity->mutable_value() = TestSupport::entityMessage(buildingId, floorId, {nodeId}, entranceEntity);
        PositioningProto::BuildingEntrances entrances;
        // Without this record the entity can still be an entrance/exit, but no Entrance object
        // exists for it. One of the tests below relies on that difference.
        if (entranceType != 0) {
            auto* entrance = entrances.add_entrancemap();
            // The entrance is keyed by the building id, so building 7 has entrance 7. It refers to
            // its entity by the separate id 700, and that is the id the tests compare.
            entrance->set_key(buildingId);
            entrance->mutable_value()->set_floorid(floorId);
            entrance->mutable_value()->set_entityid(entityId);
            entrance->mutable_value()->set_entranceexittype(
                static_cast<PositioningProto::EntranceExitType>(entranceType));
        }
        graph_.installBuilding(kProperty, buildingId, nodes, entities, entrances);
    }

    // Goes through the stored property without a null check, so installProperty has to run before
    // this is called.
    std::shared_ptr<Node> outdoorNode() const {
        return MapDataManager::getInstance()->getCachedPropertyData(kProperty)->getPropertyNodes()->getNode(
            kOutdoorNode);
    }
    // Likewise needs installBuilding to have run for this building.
    std::shared_ptr<Node> buildingNode(int32_t buildingId, int32_t nodeId) const {
        return MapDataManager::getInstance()->getCachedBuildingDataUi(buildingId)->getNode(nodeId);
    }

    // Works on its own copy. The linked transition ids sit in an unordered set, so the pairs built
    // from them may come in either order.
    static NodePairs sorted(NodePairs pairs) {
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }

    GraphData graph_;
};

TEST_F(NodeGraphTest, PropertyNodeLeadsToTheBuildingNodesOfItsEntranceTransitions) {
    installProperty();
    ::testing::internal::CaptureStdout();
    // Transition 1 has node 100 at its end and gives its start, (7, 40); transition 4 has it at
    // its start and gives its end, (8, 50). The result must not depend on the direction.
    const NodePairs pairs = outdoorNode()->getBuildingNodeIds();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(sorted(pairs), (NodePairs{{7, 40}, {8, 50}}));
    // The transition that does not touch the node and the missing one are logged and skipped.
    EXPECT_NE(
        log.find(
            "VELNORALib ERROR:    RoutingHelper: Property node 100 erroneously linked to Transition: 3\n"),
        std::string::npos)
        << log;
    EXPECT_NE(
        log.find(
            "VELNORALib ERROR:    RoutingHelper: Property node 100 erroneously linked to Transition: 99\n"),
        std::string::npos)
        << log;
    // The stairs do touch node 100, so they are a correct link. They lead to no building and are
    // passed over without a message.
    EXPECT_EQ(log.find("Transition: 2\n"), std::string::npos) << log;

    // A property node asked for property nodes answers with itself.
    HashSet<int32_t> own = outdoorNode()->getPropertyNodeIds();
    EXPECT_EQ(own.size(), 1u);
    EXPECT_TRUE(own.containsKey(kOutdoorNode));
}

TEST_F(NodeGraphTest, BuildingNodeLeadsToThePropertyNodesOfItsParentTransitions) {
    installProperty();
    // Node 40 also names transition 3, which joins node 50 of building 8 to node 555. It does not
    // touch node 40, so it must be logged and left out of the result.
    installBuilding(7, 40, {1, 3});
    installBuilding(8, 50, {4});
    ::testing::internal::CaptureStdout();
    const HashSet<int32_t> fromSeven = buildingNode(7, 40)->getPropertyNodeIds();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(fromSeven.size(), 1u);
    EXPECT_TRUE(fromSeven.containsKey(kOutdoorNode));
    EXPECT_NE(log.find("RoutingHelper: Building node 40 erroneously linked to Transition: 3\n"),
              std::string::npos)
        << log;

    // Transition 4 has the building node at its end.
    const HashSet<int32_t> fromEight = buildingNode(8, 50)->getPropertyNodeIds();
    EXPECT_EQ(fromEight.size(), 1u);
    EXPECT_TRUE(fromEight.containsKey(kOutdoorNode));
    // A building node asked for building nodes answers with its own building and node id.
    EXPECT_EQ(buildingNode(8, 50)->getBuildingNodeIds(), (NodePairs{{8, 50}}));
}

TEST_F(NodeGraphTest, WithoutPropertyDataTheLinksAreEmpty) {
    // The node names transition 1, but the property that would hold it is not stored. The answer
    // is an empty set and not a failure.
    installBuilding(7, 40, {1});
    EXPECT_TRUE(buildingNode(7, 40)->getPropertyNodeIds().empty());
    ParentMercatorOffset parent(kProperty, -1, -1, 0.0, 0.0);
    // Built by hand, because without a stored property there is no outdoor node to fetch.
    const InitNode outdoor(nodeMessage(PositioningProto::MAP_DATA_TYPE_PROPERTY, -1, 0, {1}), &parent,
                           kOutdoorNode);
    EXPECT_TRUE(outdoor.getBuildingNodeIds().empty());
    EXPECT_EQ(outdoor.getEntrance(), nullptr);
    // With the data type not set, both lists are empty and do not even hold the node itself.
    const InitNode other(nodeMessage(PositioningProto::MAP_DATA_TYPE_NOT_SET, -1, 0, {1}), &parent, 5);
    EXPECT_TRUE(other.getBuildingNodeIds().empty());
    EXPECT_TRUE(other.getPropertyNodeIds().empty());
}

TEST_F(NodeGraphTest, EntityComesFromTheDataOfTheNodesLevel) {
    // Nothing is installed yet, and without a parent the node's property id is -1, so there is no
    // property to look in.
    EXPECT_EQ(
        InitNode(nodeMessage(PositioningProto::MAP_DATA_TYPE_PROPERTY, -1, 900), nullptr, 1).getEntity(),
        nullptr);
    installProperty();
    installBuilding(7, 40, {1});
    ASSERT_NE(outdoorNode()->getEntity(), nullptr);
    EXPECT_EQ(outdoorNode()->getEntity()->getEntityId(), 900);
    ASSERT_NE(buildingNode(7, 40)->getEntity(), nullptr);
    EXPECT_EQ(buildingNode(7, 40)->getEntity()->getEntityId(), 700);
    ParentMercatorOffset parent(kProperty, 7, -1, 0.0, 0.0);
    // Building 7 and entity 700 both exist by now. The null result therefore comes from the data
    // type, which decides whether the building or the property is searched.
    EXPECT_EQ(
        InitNode(nodeMessage(PositioningProto::MAP_DATA_TYPE_NOT_SET, 70, 700), &parent, 40).getEntity(),
        nullptr);
}

TEST_F(NodeGraphTest, EntrancePredicatesFollowTheEntranceExitType) {
    struct Case {
        int32_t type;
        bool primary, secondary, emergency, restricted, buildingToBuilding, waypoint;
    };
    const Case cases[] = {
        {10, true, false, false, false, false, true},  {20, false, true, false, false, false, false},
        {30, false, false, true, false, false, false}, {40, false, false, false, true, false, false},
        {50, false, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Clears the previous row's data, so an entrance of another type cannot answer for this
        // one.
        TestSupport::resetMapData();
        // With transition 1 as the sole link, building 7 is the one candidate for the outdoor
        // node's entrance.
        installProperty({1});
        installBuilding(7, 40, {1}, c.type);
        // The building node gets to the entrance through its own entity 700, the outdoor node by
        // way of transition 1 and building node 40. Both routes must end at the same entrance, so
        // they share the expectations.
        for (const std::shared_ptr<Node>& node : {buildingNode(7, 40), outdoorNode()}) {
            ASSERT_TRUE(node->isEntrance());
            EXPECT_EQ(node->getEntrance()->getEntityId(), 700);
            EXPECT_EQ(node->isPrimaryEntrance(), c.primary);
            EXPECT_EQ(node->isSecondaryEntrance(), c.secondary);
            EXPECT_EQ(node->isEmergencyEntrance(), c.emergency);
            EXPECT_EQ(node->isRestrictedEntrance(), c.restricted);
            EXPECT_EQ(node->isBuildingToBuildingEntrance(), c.buildingToBuilding);
            // Types 10 and 50 count as way points; types 20, 30 and 40 are entrances but are
            // refused here.
            EXPECT_EQ(node->isValidWayPointBuildingEntranceNode(), c.waypoint);
        }
    }
}

TEST_F(NodeGraphTest, EntranceEntityWithoutEntranceRecordIsNoEntrance) {
    installProperty({1});
    // The entity is still marked as an entrance/exit and just the record is missing. The
    // predicates then have a null entrance to deal with and must answer false.
    installBuilding(7, 40, {1}, /*entranceType=*/0);
    for (const std::shared_ptr<Node>& node : {buildingNode(7, 40), outdoorNode()}) {
        EXPECT_EQ(node->getEntrance(), nullptr);
        EXPECT_FALSE(node->isEntrance());
        EXPECT_FALSE(node->isPrimaryEntrance());
        EXPECT_FALSE(node->isSecondaryEntrance());
        EXPECT_FALSE(node->isEmergencyEntrance());
        EXPECT_FALSE(node->isRestrictedEntrance());
        EXPECT_FALSE(node->isBuildingToBuildingEntrance());
        EXPECT_FALSE(node->isValidWayPointBuildingEntranceNode());
    }
    // A node whose entity is not an entrance/exit has none, even with a record for that entity.
    TestSupport::resetMapData();
    installProperty({1});
    // The reverse case: the record names entity 700, but the entity itself is not marked as an
    // entrance/exit.
    installBuilding(7, 40, {1}, 10, /*entranceEntity=*/false);
    EXPECT_EQ(buildingNode(7, 40)->getEntrance(), nullptr);
}

TEST_F(NodeGraphTest, AFirstCandidateBuildingNotInMemoryEndsTheEntranceSearch) {
    // The two links lead to node 40 of building 7 and node 50 of building 8. Their order comes
    // from an unordered set, so the test asks for it and installs the buildings accordingly
    // instead of assuming one.
    installProperty({1, 4});
    const NodePairs candidates = outdoorNode()->getBuildingNodeIds();
    ASSERT_EQ(candidates.size(), 2u);
    // Each building must carry the parent transition that belongs to it: 1 for building 7 and 4
    // for building 8.
    const auto install = [this](int32_t buildingId) {
        if (buildingId == 7) installBuilding(7, 40, {1});
        if (buildingId == 8) installBuilding(8, 50, {4});
    };
    // Only the second candidate is stored now. The search meets the missing first building and
    // gives up, although the second one has an entrance.
    install(candidates[1].first);
    EXPECT_EQ(outdoorNode()->getEntrance(), nullptr);
    install(candidates[0].first);
    ASSERT_NE(outdoorNode()->getEntrance(), nullptr);
    // With both buildings stored, the first candidate supplies the entrance.
    EXPECT_EQ(outdoorNode()->getEntrance()->getBuildingId(), candidates[0].first);
}

TEST_F(NodeGraphTest, TransitionFindsTheEntranceOfItsBuildingEnd) {
    installProperty();
    // The buildings get different entrance types, 20 and 10, so the type alone tells which
    // building an answer came from.
    installBuilding(7, 40, {1}, 20);
    installBuilding(8, 50, {4}, 10);
    const auto& transitions = MapDataManager::getInstance()
                                  ->getCachedPropertyData(kProperty)
                                  ->getPropertyTransitions()
                                  ->getTransitionMap();
    // Transition 1 starts in building 7; transition 4 ends in building 8 and starts outdoors.
    ASSERT_NE(transitions.get(1)->getBuildingEntrance(), nullptr);
    EXPECT_EQ(transitions.get(1)->getBuildingEntrance()->getEntranceExitType(), 20);
    ASSERT_NE(transitions.get(4)->getBuildingEntrance(), nullptr);
    EXPECT_EQ(transitions.get(4)->getBuildingEntrance()->getBuildingId(), 8);
    // Not an entrance/exit, or a building not in memory: none.
    EXPECT_EQ(transitions.get(2)->getBuildingEntrance(), nullptr);
    // The building's data without the end node: none.
    MapDataManager::getInstance()->putBuildingDataUi(
        8, std::make_shared<TestSupport::TestBuildingDataUI>(kProperty, 8, nullptr));
    EXPECT_EQ(transitions.get(4)->getBuildingEntrance(), nullptr);
    // The building's data not in memory: none.
    TestSupport::resetMapData();
    installProperty();
    // The transition map is fetched again, since the one above belongs to the property data that
    // was stored before the reset.
    EXPECT_EQ(MapDataManager::getInstance()
                  ->getCachedPropertyData(kProperty)
                  ->getPropertyTransitions()
                  ->getTransitionMap()
                  .get(1)
                  ->getBuildingEntrance(),
              nullptr);
}

TEST_F(NodeGraphTest, VenueEntranceIsReachedFromTheOutdoorNode) {
    // Here the messages come from a venue described by shapes, not from the fixture's hand-written
    // ones, so the links that the builder creates are checked along with the nodes.
    TestSupport::VenueBuilder venue(kProperty);
    venue.boundary(TestSupport::rect(0, 0, 100, 60))
        .outdoorPathway(TestSupport::rect(0, 0, 100, 6), {{5, 3}, {95, 3}});
    TestSupport::BuildingBuilder& building = venue.building(1).outline(TestSupport::rect(10, 10, 50, 40));
    building.floor(0).pathway(TestSupport::rect(10, 22, 50, 28), {{12, 25}, {30, 25}});
    // The first point, (10.5, 25), becomes the door node inside the building, as the last checks
    // show. The second, (7, 25), lies left of the outline, which starts at x = 10.
    building.entrance(0, TestSupport::rect(10, 23, 11, 27), {10.5, 25}, {7, 25}, "West", 10);
    // The ids are assigned by the builder, so they are read back from it instead of being assumed.
    const TestSupport::BuildingBuilder::EntranceIds ids = building.entranceIds().front();
    GraphData::installProperty(venue);
    graph_.installBuilding(venue, 1);

    const std::shared_ptr<Node> outside =
        MapDataManager::getInstance()->getCachedPropertyData(kProperty)->getPropertyNodes()->getNode(
            ids.propertyNodeId);
    ASSERT_NE(outside, nullptr);
    // The outdoor side leads to exactly one building node, the door of building 1.
    EXPECT_EQ(outside->getBuildingNodeIds(), (NodePairs{{1, ids.buildingNodeId}}));
    ASSERT_NE(outside->getEntrance(), nullptr);
    EXPECT_EQ(outside->getEntrance()->getEntranceId(), ids.entranceId);
    EXPECT_TRUE(outside->isPrimaryEntrance());
    const std::shared_ptr<Node> door = buildingNode(1, ids.buildingNodeId);
    ASSERT_NE(door, nullptr);
    // The door's map position equals the point given to the builder, so the stored local values
    // and the parent's offset add up to it again.
    EXPECT_DOUBLE_EQ(door->getX(), 10.5);
    EXPECT_DOUBLE_EQ(door->getY(), 25.0);
    // Closes the circle: from the door, the parent transition leads back to the outdoor node that
    // the test began with.
    EXPECT_TRUE(door->getPropertyNodeIds().containsKey(ids.propertyNodeId));
}

}  // namespace
}  // namespace VelnoraCpp
