/*
 * Checks how a Transition reads its protobuf message, which moves between its two ends it allows,
 * and how transitions are joined into sequences from one floor to another. Small helpers build the
 * messages, and the simpler tests hand them straight to a Transition. The search tests use a
 * fixture that fills three maps (nodes, transitions, floors) with a tiny three-floor building and
 * passes them to the static search functions. Those functions look things up by id, so a node or
 * floor has to be in its map before a search can use it, and several tests remove or replace
 * entries to show the effect.
 */
#include "engine/map-data/models/general/Transition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/models/Zone.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/InitNode.h"
#include "engine/map-data/models/general/InitTransition.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/map-data/models/general/TransitionSequence.h"

namespace VelnoraCpp {
namespace {

// Both ends of each message from transitionMessage and each Zone from zone() carry this property
// and building, so in the tests built on those helpers two zones differ by floor alone.
constexpr int32_t kProperty = 1;
constexpr int32_t kBuilding = 5;
// Floor ids and their floor numbers: 101 is level 1, 102 level 2, 103 level 3.
constexpr int32_t kFloor1 = 101;
constexpr int32_t kFloor2 = 102;
constexpr int32_t kFloor3 = 103;

// One end of a transition, written inline as {kFloor1, 11}. Both members are int32_t, so the
// compiler will not notice a floor id and a node id in the wrong order.
struct End {
    int32_t floorId;
    int32_t nodeId;
};

// Sets the type, the direction flag and both ends. Delta height and the accessible and restricted
// flags stay unset, so a test that depends on them has to set them itself.
PositioningProto::Transition transitionMessage(PositioningProto::TransitionType type, End start, End end,
                                               bool reversible) {
    PositioningProto::Transition message;
    message.set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
    message.set_transitiontype(type);
    message.set_reversible(reversible);
    message.set_startpropertyid(kProperty);
    message.set_startbuildingid(kBuilding);
    message.set_startfloorid(start.floorId);
    message.set_startnodeid(start.nodeId);
    message.set_endpropertyid(kProperty);
    message.set_endbuildingid(kBuilding);
    message.set_endfloorid(end.floorId);
    message.set_endnodeid(end.nodeId);
    return message;
}

// Each call appends a new entry, even for a floor that is already listed, which is how a test gets
// a repeated floor. The pairs go in exactly as given, unsorted. With an empty list the entry holds
// just its floor key.
void addNearby(PositioningProto::Transition* message, int32_t floorId,
               const std::vector<std::pair<int32_t, float>>& nearby) {
    auto* entry = message->add_floornearbytransitions();
    entry->set_key(floorId);
    for (const auto& [id, distance] : nearby) {
        auto* pair = entry->mutable_value()->add_nearbytransitions();
        pair->set_key(id);
        pair->set_value(distance);
    }
}

Zone zone(int32_t floorId) { return Zone(kProperty, kBuilding, floorId); }

// One building's maps for the sequence searches: nodes, transitions and floors.
class BuildingMaps {
  public:
    // The floors are registered before any node or transition is added, so each test starts with
    // levels 1 to 3 known to the direction check.
    BuildingMaps() : parent_(kProperty, kBuilding, -1, 0.0, 0.0) {
        addFloor(kFloor1, 1);
        addFloor(kFloor2, 2);
        addFloor(kFloor3, 3);
    }

    // Setting an id again replaces the earlier node. Nodes made here carry no linked transition
    // ids, so a search that follows such links needs a node built by hand.
    void addNode(int32_t nodeId, int32_t floorId, float x = 0.0f, float y = 0.0f) {
        PositioningProto::Node message;
        message.set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
        message.set_floorid(floorId);
        message.set_xlocal(x);
        message.set_ylocal(y);
        nodes.set(nodeId, std::make_shared<InitNode>(message, &parent_, nodeId));
    }

    // The id is not part of the message. It is passed to the transition and also used as its map
    // key, so the two agree, which matters because nearby and linked lists refer to transitions by
    // id.
    std::shared_ptr<Transition> addTransition(int32_t id, const PositioningProto::Transition& message) {
        auto transition = std::make_shared<InitTransition>(message, id);
        transitions.set(id, transition);
        return transition;
    }

    HashMap<int32_t, Node> nodes;
    HashMap<int32_t, Transition> transitions;
    HashMap<int32_t, FloorInfo> floors;

  private:
    // The floor number gets in through JSON, for example {"floorNumber":2} for floor id 102.
    // ASSERT_TRUE returns from the enclosing function and so needs one that returns void; it could
    // not stand in the constructor itself. When it fails, it leaves only this helper: the floor is
    // not registered and the test carries on, marked as failed.
    void addFloor(int32_t floorId, int32_t floorNumber) {
        auto floor = std::make_shared<FloorInfo>(nullptr, floorId);
        rapidjson::Document document;
        document.Parse(("{\"floorNumber\":" + std::to_string(floorNumber) + "}").c_str());
        ASSERT_TRUE(floor->deserializeFromObj(document));
        floors.set(floorId, floor);
    }

    ParentMercatorOffset parent_;
};

TEST(TransitionTest, ReadsTheMessageWithAbsentZonePartsAsMinusOne) {
    PositioningProto::Transition message;
    message.set_datatype(PositioningProto::MAP_DATA_TYPE_PROPERTY);
    message.set_transitiontype(PositioningProto::TRANSITION_TYPE_INACCESSIBLE);
    message.set_deltaheight(4.25);
    message.set_accessible(true);
    message.set_restricted(true);
    message.set_startpropertyid(1);
    message.set_startfloorid(0);  // present, and 0 is kept
    message.set_endbuildingid(9);
    message.set_endnodeid(77);

    const Transition transition(message, 42);
    EXPECT_EQ(transition.getMapDataType(), 1);
    EXPECT_EQ(transition.getTransitionId(), 42);
    EXPECT_EQ(transition.getTransitionType(), 130);
    EXPECT_FLOAT_EQ(transition.getDeltaHeight(), 4.25f);
    // The reversible flag was never set in the message, so it reads as false.
    EXPECT_FALSE(transition.isReversible());
    EXPECT_TRUE(transition.isAccessible());
    EXPECT_TRUE(transition.isRestricted());
    // Each zone part is judged by presence and not by value: the property is set to 1, the
    // building is absent and becomes -1, and the floor was set to 0 and stays 0.
    EXPECT_EQ(transition.getStartZone(), Zone(1, -1, 0));
    // An absent node id reads as 0, unlike an absent zone part, which reads as -1.
    EXPECT_EQ(transition.getStartNodeId(), 0);
    EXPECT_EQ(transition.getEndZone(), Zone(-1, 9, -1));
    EXPECT_EQ(transition.getEndNodeId(), 77);
    EXPECT_TRUE(transition.getFloorNearbyTransitions().empty());
}

TEST(TransitionTest, MessageCodesOutsideTheEnginesTablesReadAsZero) {
    PositioningProto::Transition allowed140;
    // This type has a name in the message's enumeration, yet it still reads as 0, so being valid
    // in the message is not enough for a code to be kept.
    allowed140.set_transitiontype(PositioningProto::TRANSITION_TYPE_140);
    EXPECT_EQ(Transition(allowed140, 1).getTransitionType(), 0);

    // Field 40 = 150 (not in the message's enumeration) and field 1 = 7 arrive as bytes from outside.
    const std::string bytes = {'\x08', '\x07', '\xc0', '\x02', '\x96', '\x01'};
    PositioningProto::Transition unknown;
    // Parsing succeeds although the enum numbers are unknown, because protobuf does not reject a
    // message for that. The constructor therefore has to cope with such input.
    ASSERT_TRUE(unknown.ParseFromString(bytes));
    const Transition fromBytes(unknown, 2);
    EXPECT_EQ(fromBytes.getTransitionType(), 0);
    EXPECT_EQ(fromBytes.getMapDataType(), 0);
}

TEST(TransitionTest, DeltaHeightBeyondTheFloatRangeBecomesInfinite) {
    PositioningProto::Transition message;
    // The message holds a double and the getter gives a float. The largest float is about 3.4e38,
    // so 1e300 does not fit.
    message.set_deltaheight(1e300);
    EXPECT_TRUE(std::isinf(Transition(message, 1).getDeltaHeight()));
    message.set_deltaheight(-1e300);
    // Together with the next check this pins the result to minus infinity: the sign survives the
    // overflow.
    EXPECT_LT(Transition(message, 1).getDeltaHeight(), 0.0f);
    EXPECT_TRUE(std::isinf(Transition(message, 1).getDeltaHeight()));
}

TEST(TransitionTest, NearbyListsAreSortedPerFloorAndEmptyFloorsLeftOut) {
    auto message =
        transitionMessage(PositioningProto::TRANSITION_TYPE_STAIRS, {kFloor1, 1}, {kFloor2, 2}, false);
    // Given out of order on purpose: 9.5, 1.5, 4.0 must come back as 1.5, 4.0, 9.5, which puts the
    // ids in the order 8, 9, 7.
    addNearby(&message, kFloor2, {{7, 9.5f}, {8, 1.5f}, {9, 4.0f}});
    addNearby(&message, kFloor3, {});
    // Every ordered comparison with NaN is false, so a plain "less than" would make NaN look equal
    // to both 1.0 and 2.0 although those two differ. std::sort requires a consistent ordering and
    // has undefined behaviour without one.
    addNearby(&message, kFloor1, {{3, std::numeric_limits<float>::quiet_NaN()}, {4, 2.0f}, {5, 1.0f}});
    const Transition transition(message, 1);

    const std::optional<Transition::NearbyTransitionList> floor2 =
        transition.getNearbyTransitionsByFloorId(kFloor2);
    ASSERT_TRUE(floor2.has_value());
    const Transition::NearbyTransitionList expected = {{8, 1.5f}, {9, 4.0f}, {7, 9.5f}};
    EXPECT_EQ(*floor2, expected);

    // A floor with an empty list is not stored, so a caller cannot tell it from a floor that was
    // never mentioned, such as 999. Both give no value.
    EXPECT_FALSE(transition.getFloorNearbyTransitions().containsKey(kFloor3));
    EXPECT_FALSE(transition.getNearbyTransitionsByFloorId(kFloor3).has_value());
    EXPECT_FALSE(transition.getNearbyTransitionsByFloorId(999).has_value());

    // A distance that compares with nothing is listed after the others rather than breaking the sort.
    const auto floor1 = transition.getNearbyTransitionsByFloorId(kFloor1);
    ASSERT_TRUE(floor1.has_value());
    ASSERT_EQ(floor1->size(), 3u);
    EXPECT_EQ((*floor1)[0].first, 5);
    EXPECT_EQ((*floor1)[1].first, 4);
    EXPECT_EQ((*floor1)[2].first, 3);
}

TEST(TransitionTest, ARepeatedFloorReplacesTheEarlierList) {
    auto message =
        transitionMessage(PositioningProto::TRANSITION_TYPE_STAIRS, {kFloor1, 1}, {kFloor2, 2}, false);
    addNearby(&message, kFloor2, {{7, 1.0f}});
    addNearby(&message, kFloor2, {{8, 2.0f}});
    const auto list = Transition(message, 1).getNearbyTransitionsByFloorId(kFloor2);
    ASSERT_TRUE(list.has_value());
    // The lists are not merged: transition 7 from the first entry is gone.
    EXPECT_EQ(*list, (Transition::NearbyTransitionList{{8, 2.0f}}));
}

TEST(TransitionTest, ZoneAndFloorRelationsFollowTheDirection) {
    // A 1 -> 2 transition between node 11 on floor 1 and node 12 on floor 2, one-way and reversible.
    struct Row {
        // Printed when a row fails, since the loop would otherwise report only two booleans.
        const char* relation;
        bool actual;
        bool expected;
    };
    // Rows whose expected value is "reversible" are the ones that go against the stored direction,
    // so they hold only in the second pass.
    for (const bool reversible : {false, true}) {
        const Transition t(transitionMessage(PositioningProto::TRANSITION_TYPE_ESCALATOR, {kFloor1, 11},
                                             {kFloor2, 12}, reversible),
                           1);
        const Zone z1 = zone(kFloor1);
        const Zone z2 = zone(kFloor2);
        const Zone elsewhere = zone(kFloor3);
        // The to and from getters take the zone at the known side. getToNodeId(z2) asks where one
        // gets to when leaving z2: that is node 11 if the transition is reversible and -1 if it is
        // one-way. getFromNodeId(z2) asks where an arrival in z2 came from, which is 11 in both
        // passes. getNodeIdByZone ignores direction, so z2 gives 12 even when one-way.
        const Row rows[] = {
            {"validFrom z1", t.isValidTransitionFromZone(z1), true},
            {"validFrom z2", t.isValidTransitionFromZone(z2), reversible},
            {"validTo z2", t.isValidTransitionToZone(z2), true},
            {"validTo z1", t.isValidTransitionToZone(z1), reversible},
            {"validFrom floor 1", t.isValidTransitionFromFloorId(kFloor1), true},
            {"validFrom floor 2", t.isValidTransitionFromFloorId(kFloor2), reversible},
            {"validTo floor 2", t.isValidTransitionToFloorId(kFloor2), true},
            {"validTo floor 1", t.isValidTransitionToFloorId(kFloor1), reversible},
            {"floors 1->2", t.isValidTransitionForFloorIds(kFloor1, kFloor2), true},
            {"floors 2->1", t.isValidTransitionForFloorIds(kFloor2, kFloor1), reversible},
            {"floors 1->3", t.isValidTransitionForFloorIds(kFloor1, kFloor3), false},
            {"buildings 5->5", t.isValidTransitionForBuildingIds(kBuilding, kBuilding), true},
            {"buildings 5->6", t.isValidTransitionForBuildingIds(kBuilding, 6), false},
            {"toZone z1 is z2", t.getToZone(z1) == std::optional<Zone>(z2), true},
            {"toZone z2 is z1", t.getToZone(z2) == std::optional<Zone>(z1), reversible},
            {"toZone z2 is none", !t.getToZone(z2).has_value(), !reversible},
            {"fromZone z2 is z1", t.getFromZone(z2) == std::optional<Zone>(z1), true},
            {"fromZone z1 is z2", t.getFromZone(z1) == std::optional<Zone>(z2), reversible},
            {"fromZone elsewhere none", !t.getFromZone(elsewhere).has_value(), true},
            {"toNode z1 is 12", t.getToNodeId(z1) == 12, true},
            {"toNode z2 is 11", t.getToNodeId(z2) == 11, reversible},
            {"toNode z2 is -1", t.getToNodeId(z2) == -1, !reversible},
            {"fromNode z2 is 11", t.getFromNodeId(z2) == 11, true},
            {"fromNode z1 is 12", t.getFromNodeId(z1) == 12, reversible},
            {"fromNode z1 is -1", t.getFromNodeId(z1) == -1, !reversible},
            {"nodeByZone z1 is 11", t.getNodeIdByZone(z1) == 11, true},
            {"nodeByZone z2 is 12", t.getNodeIdByZone(z2) == 12, true},
            {"nodeByZone elsewhere -1", t.getNodeIdByZone(elsewhere) == -1, true},
        };
        for (const Row& row : rows) {
            EXPECT_EQ(row.actual, row.expected)
                << row.relation << (reversible ? " (reversible)" : " (one-way)");
        }
    }
}

TEST(TransitionTest, NodeByZoneTestsTheEndFirstWhenBothZonesAreEqual) {
    const Transition t(
        transitionMessage(PositioningProto::TRANSITION_TYPE_GATE, {kFloor1, 11}, {kFloor1, 12}, false), 1);
    // Both ends match floor 1, and the result is the end node. The start node 11 cannot be
    // obtained through this call when the zones are equal.
    EXPECT_EQ(t.getNodeIdByZone(zone(kFloor1)), 12);
}

TEST(TransitionTest, CompareNearbyTransitionsOrdersByDistance) {
    EXPECT_TRUE(Transition::compareNearbyTransitions({1, 1.0f}, {2, 2.0f}));
    EXPECT_FALSE(Transition::compareNearbyTransitions({1, 2.0f}, {2, 1.0f}));
    // Equal distances must compare as false, since a sort needs a strict ordering. The ids 1 and 2
    // do not break the tie.
    EXPECT_FALSE(Transition::compareNearbyTransitions({1, 2.0f}, {2, 2.0f}));
    // The larger id comes first here because its distance is smaller, so the id plays no part in
    // the order.
    EXPECT_TRUE(TransitionSequence::compareNearbyTransitions({9, 0.5f}, {1, 3.0f}));
}

// Escalator 1 (floor 1 -> 2), whose floor 2 list names an elevator 2 -> 1 (nearer) and escalator 2
// (floor 2 -> 3).
class TransitionSequenceTest : public ::testing::Test {
  protected:
    // These ids are the keys in the transitions map and also the ids named in the nearby and
    // linked lists.
    static constexpr int32_t kEscalatorUp1 = 1;
    static constexpr int32_t kEscalatorUp2 = 2;
    static constexpr int32_t kElevatorDown = 3;

    void SetUp() override {
        // The positions agree with the nearby distances below: on floor 2, node 13 is 3 units from
        // node 12 and node 21 is 1 unit from it.
        maps_.addNode(11, kFloor1, 0.0f, 0.0f);
        maps_.addNode(12, kFloor2, 0.0f, 0.0f);
        maps_.addNode(13, kFloor2, 3.0f, 0.0f);
        maps_.addNode(14, kFloor3, 3.0f, 0.0f);
        maps_.addNode(21, kFloor2, 1.0f, 0.0f);
        maps_.addNode(22, kFloor1, 1.0f, 0.0f);
        auto first = transitionMessage(PositioningProto::TRANSITION_TYPE_ESCALATOR, {kFloor1, 11},
                                       {kFloor2, 12}, false);
        // Sorting by distance moves the elevator (1.0) ahead of the second escalator (3.0), so the
        // upward search has to pass over the nearest entry to reach floor 3.
        addNearby(&first, kFloor2, {{kEscalatorUp2, 3.0f}, {kElevatorDown, 1.0f}});
        maps_.addTransition(kEscalatorUp1, first);
        maps_.addTransition(kEscalatorUp2, transitionMessage(PositioningProto::TRANSITION_TYPE_ESCALATOR,
                                                             {kFloor2, 13}, {kFloor3, 14}, false));
        auto elevator = transitionMessage(PositioningProto::TRANSITION_TYPE_ELEVATOR, {kFloor2, 21},
                                          {kFloor1, 22}, false);
        // This closes a loop: the first escalator's list names the elevator, and the elevator's
        // list names the first escalator. The searches run on data where following links can lead
        // back to the start.
        addNearby(&elevator, kFloor1, {{kEscalatorUp1, 1.0f}});
        maps_.addTransition(kElevatorDown, elevator);
    }

    // Compares by id and keeps the order. Comparing pointers with the map would not work for
    // search results, because their chains hold copies.
    std::vector<int32_t> idsOf(const TransitionSequence& sequence) const {
        std::vector<int32_t> ids;
        for (const auto& transition : sequence.getTransitions()) ids.push_back(transition->getTransitionId());
        return ids;
    }

    BuildingMaps maps_;
};

TEST_F(TransitionSequenceTest, FloorOneToThreeTakesBothEscalatorsAndSkipsTheElevator) {
    const std::vector<TransitionSequence> sequences = Transition::getTransitionSequences(
        maps_.transitions, maps_.nodes, maps_.floors, zone(kFloor1), zone(kFloor3));
    // ASSERT and not EXPECT, because front() on an empty vector is undefined behaviour.
    ASSERT_EQ(sequences.size(), 1u);
    const TransitionSequence& sequence = sequences.front();
    EXPECT_EQ(idsOf(sequence), (std::vector<int32_t>{kEscalatorUp1, kEscalatorUp2}));
    ASSERT_NE(sequence.getStartNode(), nullptr);
    ASSERT_NE(sequence.getEndNode(), nullptr);
    EXPECT_EQ(sequence.getStartNode()->getNodeId(), 11);
    EXPECT_EQ(sequence.getEndNode()->getNodeId(), 14);
    // The start node is the map's own node; the chain holds copies of the map's transitions.
    EXPECT_EQ(sequence.getStartNode(), maps_.nodes.get(11));
    EXPECT_NE(sequence.getTransitions().front(), maps_.transitions.get(kEscalatorUp1));
}

TEST_F(TransitionSequenceTest, SameFloorNumberOrUnknownFloorGivesNoSequence) {
    EXPECT_TRUE(Transition::getTransitionSequences(maps_.transitions, maps_.nodes, maps_.floors,
                                                   zone(kFloor2), zone(kFloor2))
                    .empty());
    EXPECT_TRUE(Transition::getTransitionSequences(maps_.transitions, maps_.nodes, maps_.floors,
                                                   zone(kFloor1), zone(999))
                    .empty());
    // A floor that is not in the map gives the horizontal direction instead of an error.
    EXPECT_EQ(TransitionSequence::getDirection(zone(kFloor1), zone(999), maps_.floors), DIRECTION_HORIZONTAL);
    EXPECT_EQ(TransitionSequence::getDirection(zone(kFloor3), zone(kFloor1), maps_.floors), DIRECTION_DOWN);
    EXPECT_EQ(TransitionSequence::getDirection(zone(kFloor1), zone(kFloor2), maps_.floors), DIRECTION_UP);
}

TEST_F(TransitionSequenceTest, DownwardsTheElevatorIsTheOnlySequence) {
    const auto sequences = Transition::getTransitionSequences(maps_.transitions, maps_.nodes, maps_.floors,
                                                              zone(kFloor2), zone(kFloor1));
    ASSERT_EQ(sequences.size(), 1u);
    // Both escalators run one-way upwards, so the elevator from node 21 to node 22 is the one
    // transition that leads from floor 2 to floor 1.
    EXPECT_EQ(idsOf(sequences.front()), (std::vector<int32_t>{kElevatorDown}));
    EXPECT_EQ(sequences.front().getStartNode()->getNodeId(), 21);
    EXPECT_EQ(sequences.front().getEndNode()->getNodeId(), 22);
}

TEST_F(TransitionSequenceTest, AMissingFinalNodeGivesNoSequence) {
    // Node 14 is the far end of the second escalator. Both transitions are still in the map, but
    // without an end node the sequence is dropped as a whole, not returned with a null end.
    maps_.nodes.remove(14);
    EXPECT_TRUE(Transition::getTransitionSequences(maps_.transitions, maps_.nodes, maps_.floors,
                                                   zone(kFloor1), zone(kFloor3))
                    .empty());
}

TEST_F(TransitionSequenceTest, NearLocationSearchFloorsTheDistance) {
    // The first escalator's floor 1 node lies at (0, 0).
    struct Case {
        double x;
        size_t sequences;
    };
    // The limit passed below is 10. A distance of 10.9 is floored to 10 and still counts as near,
    // while 11.0 stays 11 and is too far, so the real reach is anything below 11.
    const Case cases[] = {{0.0, 1}, {10.0, 1}, {10.9, 1}, {11.0, 0}, {25.0, 0}};
    for (const Case& c : cases) {
        // With y at 0, as for the node, the distance is simply x.
        const Mercator location(c.x, 0.0);
        EXPECT_EQ(
            Transition::getTransitionSequencesNearLocation(maps_.transitions, maps_.nodes, maps_.floors,
                                                           zone(kFloor1), zone(kFloor3), location, 10.0f)
                .size(),
            c.sequences)
            << "location x " << c.x;
    }
}

TEST_F(TransitionSequenceTest, StartEndNodesFollowTheGivenZone) {
    const Transition& first = *maps_.transitions.get(kEscalatorUp1);
    std::vector<std::shared_ptr<Node>> nodes;
    // The node in the given zone comes first and the opposite one second, whichever end the
    // message calls the start.
    TransitionSequence::getStartEndNodes(maps_.nodes, zone(kFloor1), first, &nodes);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->getNodeId(), 11);
    EXPECT_EQ(nodes[1]->getNodeId(), 12);

    // Emptied before each call so that the size checked afterwards counts only what that call
    // added.
    nodes.clear();
    // The escalator is one-way upwards, yet asking from its upper floor still gives two nodes:
    // direction is not checked here.
    TransitionSequence::getStartEndNodes(maps_.nodes, zone(kFloor2), first, &nodes);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->getNodeId(), 12);

    nodes.clear();
    TransitionSequence::getStartEndNodes(maps_.nodes, zone(kFloor3), first, &nodes);
    ASSERT_EQ(nodes.size(), 2u);
    // A zone at neither end gives two null entries, not an empty list, so a size of 2 does not
    // mean that the nodes exist.
    EXPECT_EQ(nodes[0], nullptr);
    EXPECT_EQ(nodes[1], nullptr);

    nodes.clear();
    // A node missing from the map is a different case from a zone that does not match: nothing is
    // added, not even node 11, which is still there. Callers have to check the size before
    // indexing and the entries for null.
    maps_.nodes.remove(12);
    TransitionSequence::getStartEndNodes(maps_.nodes, zone(kFloor1), first, &nodes);
    EXPECT_TRUE(nodes.empty());
}

TEST_F(TransitionSequenceTest, LinkedChainSearchFollowsTheArrivalNodesLinks) {
    // Node 12 on floor 2 lists the first escalator and the second one's id; node 13 is not needed because
    // this search takes any linked transition valid from the arrival node's zone.
    PositioningProto::Node hub;
    hub.set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
    hub.set_floorid(kFloor2);
    // Of the three links only the last leads upwards. The first escalator is where the chain
    // begins, and the elevator goes back to floor 1, where node 22 has no links to follow. Neither
    // may appear in the chain.
    hub.add_linkedtransitionids(kEscalatorUp1);
    hub.add_linkedtransitionids(kElevatorDown);
    hub.add_linkedtransitionids(kEscalatorUp2);
    ParentMercatorOffset parent(kProperty, kBuilding, -1, 0.0, 0.0);
    // Replaces the fixture's node 12, which has no links. This has to happen before the search,
    // which reads the links from the node in the map.
    maps_.nodes.set(12, std::make_shared<InitNode>(hub, &parent, 12));

    std::vector<std::shared_ptr<Transition>> chain;
    const auto first = maps_.transitions.get(kEscalatorUp1);
    // The set holds the ids that are already used and includes the first transition itself. The
    // result goes into chain, and the return value tells whether floor 3 was reached.
    ASSERT_TRUE(Transition::updateTransitionSequence(maps_.transitions, maps_.nodes, zone(kFloor1),
                                                     zone(kFloor3), first, {kEscalatorUp1}, &chain));
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0], first);  // the map's own pointers
    EXPECT_EQ(chain[1], maps_.transitions.get(kEscalatorUp2));

    chain.clear();
    // With the second escalator marked as used there is no other way up to floor 3. The search
    // fails and leaves the chain empty, without the first escalator as a partial result.
    EXPECT_FALSE(Transition::updateTransitionSequence(maps_.transitions, maps_.nodes, zone(kFloor1),
                                                      zone(kFloor3), first, {kEscalatorUp1, kEscalatorUp2},
                                                      &chain));
    EXPECT_TRUE(chain.empty());
    // The first escalator cannot be boarded on floor 2 because it is one-way, so the search fails
    // although floor 3 could be reached from there by the other escalator.
    EXPECT_FALSE(Transition::updateTransitionSequence(maps_.transitions, maps_.nodes, zone(kFloor2),
                                                      zone(kFloor3), first, {}, &chain));
    // A null first transition is reported as false.
    EXPECT_FALSE(Transition::updateTransitionSequence(maps_.transitions, maps_.nodes, zone(kFloor1),
                                                      zone(kFloor3), nullptr, {}, &chain));
}

TEST(TransitionSequenceValueTest, SettersCopyNodesAndAppendTransitions) {
    ParentMercatorOffset parent(kProperty, kBuilding, -1, 0.0, 0.0);
    PositioningProto::Node message;
    message.set_floorid(kFloor1);
    const InitNode node(message, &parent, 11);
    TransitionSequence sequence;
    EXPECT_EQ(sequence.getStartNode(), nullptr);
    EXPECT_EQ(sequence.getEndNode(), nullptr);
    EXPECT_TRUE(sequence.getTransitions().empty());

    sequence.setStartNode(node);
    sequence.setEndNode(node);
    EXPECT_EQ(sequence.getStartNode()->getNodeId(), 11);
    // The same node was set twice, but the two pointers differ: each setter makes its own copy.
    EXPECT_NE(sequence.getStartNode(), sequence.getEndNode());

    auto a = std::make_shared<Transition>(PositioningProto::Transition(), 1);
    auto b = std::make_shared<Transition>(PositioningProto::Transition(), 2);
    auto c = std::make_shared<Transition>(PositioningProto::Transition(), 3);
    sequence.addTransition(a);
    // Despite its name this adds to the list, so a stays in front of b and c. Code that wants to
    // replace the transitions cannot rely on this call alone.
    sequence.setTransitions({b, c});
    // shared_ptr equality compares addresses, so this also shows that the sequence holds the given
    // objects and not copies, unlike the nodes.
    EXPECT_EQ(sequence.getTransitions(), (std::vector<std::shared_ptr<Transition>>{a, b, c}));

    const TransitionSequence copy = sequence;
    // Copying a sequence is shallow: the copy points to the same start node as the original.
    EXPECT_EQ(copy.getStartNode(), sequence.getStartNode());
    EXPECT_EQ(copy.getTransitions().size(), 3u);
}

}  // namespace
}  // namespace VelnoraCpp
