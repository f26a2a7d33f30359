#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/EntranceExitType.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Zone.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/SpatialGridCell.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/property/InitPropertyData.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/EnumHashSet.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-structures/HashSet.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/MapDataTestDoubles.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::rect;
using TestSupport::StandardVenue;
using TestSupport::VenueBuilder;

constexpr int kPropertyCode = 200;
constexpr int kNodesCode = 400;
constexpr int kPolygonsCode = 600;
constexpr int kTransitionsCode = 1100;

// Builds property data from the items, keeping the builders' log lines out of the test output.
std::shared_ptr<PropertyData> build(int propertyId, HashMap<int32_t, ByteArray>& items) {
    ::testing::internal::CaptureStdout();
    auto data = std::make_shared<InitPropertyData>(propertyId, items, 1);
    ::testing::internal::GetCapturedStdout();
    return data;
}

// Parses the item of `code` as `Message`, lets `edit` change it and puts it back.
template <typename Message, typename Edit>
void editItem(HashMap<int32_t, ByteArray>& items, int code, Edit edit) {
    Message message;
    ASSERT_TRUE(items.get(code)->parseToProtobuf(message));
    edit(message);
    items.set(code, VenueBuilder::toByteArray(message));
}

// Replaces an entity's type in the entities item (and optionally its parent and children).
void retype(HashMap<int32_t, ByteArray>& items, int entityId, int type, int subType) {
    editItem<PositioningProto::PropertyEntities>(items, kPropertyCode, [&](auto& message) {
        for (auto& pair : *message.mutable_entitymap()) {
            if (pair.key() != entityId) continue;
            pair.mutable_value()->set_entitytype(type);
            pair.mutable_value()->set_subentitytype(subType);
        }
    });
}

void setParent(HashMap<int32_t, ByteArray>& items, int childId, int parentId) {
    editItem<PositioningProto::PropertyEntities>(items, kPropertyCode, [&](auto& message) {
        for (auto& pair : *message.mutable_entitymap()) {
            if (pair.key() == childId) pair.mutable_value()->set_parententityid(parentId);
            if (pair.key() == parentId) pair.mutable_value()->add_childrenentityids(childId);
        }
    });
}

// Drops an entity from the entities item; the polygons and nodes that name it stay.
void removeEntity(HashMap<int32_t, ByteArray>& items, int entityId) {
    editItem<PositioningProto::PropertyEntities>(items, kPropertyCode, [&](auto& message) {
        auto* pairs = message.mutable_entitymap();
        for (int i = 0; i < pairs->size(); ++i) {
            if (pairs->Get(i).key() == entityId) pairs->DeleteSubrange(i--, 1);
        }
    });
}

// Sets the area that the polygons item gives a polygon.
void setArea(HashMap<int32_t, ByteArray>& items, int polygonId, float area) {
    editItem<PositioningProto::PropertyPolygons>(items, kPolygonsCode, [&](auto& message) {
        for (auto& pair : *message.mutable_polygonmap()) {
            if (pair.key() == polygonId) pair.mutable_value()->set_areaf(area);
        }
    });
}

std::set<int32_t> asSet(const HashSet<int32_t>& set) { return std::set<int32_t>(set.begin(), set.end()); }

int idOf(const std::shared_ptr<Transition>& t) { return t == nullptr ? 0 : t->getTransitionId(); }

constexpr int kStructure = EnumsProto::ENTITY_TYPE_STRUCTURE;

// ---- The outdoor graph: hand-made nodes and transitions on top of a small venue.

struct NodeDef {
    int id;
    std::vector<int> links;
    std::vector<int> transitions;
};

struct TransitionDef {
    int id, startNode, startBuilding, endNode, endBuilding, type;
    bool reversible;
};

constexpr int kGraphProperty = 3;

std::shared_ptr<PropertyData> graphData(const std::vector<NodeDef>& nodes,
                                        const std::vector<TransitionDef>& transitions) {
    VenueBuilder venue(kGraphProperty);
    venue.boundary(rect(0.0, 0.0, 100.0, 100.0)).outdoorPathway(rect(10.0, 10.0, 20.0, 20.0));
    HashMap<int32_t, ByteArray> items = venue.propertyItems();

    PositioningProto::PropertyNodes nodeMessage;
    nodeMessage.set_propertyid(kGraphProperty);
    for (const NodeDef& n : nodes) {
        auto* pair = nodeMessage.add_nodemap();
        pair->set_key(n.id);
        PositioningProto::Node* node = pair->mutable_value();
        node->set_datatype(PositioningProto::MAP_DATA_TYPE_PROPERTY);
        node->set_floorid(-1);
        for (int other : n.links) {
            auto* link = node->add_linkednodes();
            link->set_key(other);
            link->set_value(1.0f);
        }
        for (int t : n.transitions) node->add_linkedtransitionids(t);
    }
    items.set(kNodesCode, VenueBuilder::toByteArray(nodeMessage));

    PositioningProto::PropertyTransitions transitionMessage;
    transitionMessage.set_propertyid(kGraphProperty);
    for (const TransitionDef& d : transitions) {
        auto* pair = transitionMessage.add_transitions();
        pair->set_key(d.id);
        PositioningProto::Transition* t = pair->mutable_value();
        t->set_datatype(PositioningProto::MAP_DATA_TYPE_PROPERTY);
        t->set_transitiontype(static_cast<PositioningProto::TransitionType>(d.type));
        t->set_reversible(d.reversible);
        t->set_startpropertyid(kGraphProperty);
        t->set_startbuildingid(d.startBuilding);
        t->set_startfloorid(-1);
        t->set_startnodeid(d.startNode);
        t->set_endpropertyid(kGraphProperty);
        t->set_endbuildingid(d.endBuilding);
        t->set_endfloorid(-1);
        t->set_endnodeid(d.endNode);
    }
    items.set(kTransitionsCode, VenueBuilder::toByteArray(transitionMessage));
    return build(kGraphProperty, items);
}

class PropertyQueriesTest : public TestSupport::MapDataFixture {
  protected:
    // Puts a venue's description into the map-data manager.
    static void installDescription(const VenueBuilder& venue) {
        ::testing::internal::CaptureStdout();
        const bool read = TestSupport::installVenueDescription(venue) != nullptr;
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(read);
    }
};

TEST_F(PropertyQueriesTest, TransitionsBetweenBuildingsGoThroughAnOutdoorNode) {
    // Building node 7 of building 3 out to outdoor node 100 (transition 1, type 10), from there into node 9
    // of building 4 (transition 2, given type 20 so that the result shows which leg it took), and a
    // second, dead-end outdoor node 200 of node 7.
    const std::vector<NodeDef> nodes = {{100, {101}, {}}, {101, {100, 102}, {}}, {102, {101}, {}}};
    for (const bool reversible : {false, true}) {
        for (const bool secondLeg : {true, false}) {
            std::vector<TransitionDef> transitions = {{1, 7, 3, 100, -1, 10, reversible},
                                                      {3, 100, -1, 101, -1, 10, false},
                                                      {4, 100, -1, 102, -1, 10, true},
                                                      {20, 7, 3, 200, -1, 10, false}};
            if (secondLeg) transitions.push_back({2, 100, -1, 9, 4, 20, false});
            const std::shared_ptr<PropertyData> data = graphData(nodes, transitions);
            const std::string label =
                std::string(reversible ? "reversible" : "one way") + (secondLeg ? ", two legs" : ", one leg");

            const struct {
                int startNode, startBuilding, endNode, endBuilding;
                int transition;  // 0: none
                int type;
            } cases[] = {
                {7, 3, 100, -1, 1, 10},
                {100, -1, 7, 3, reversible ? 1 : 0, reversible ? 10 : 0},
                {7, 3, 9, 4, secondLeg ? 1 : 0, secondLeg ? 10 : 0},
                {9, 4, 7, 3, 0, 0},     // the second leg is one way
                {7, 0, 100, -1, 0, 0},  // building 0 is no building: only a direct transition counts
                {100, -1, 9, 4, secondLeg ? 2 : 0, secondLeg ? 20 : 0},
            };
            for (const auto& c : cases) {
                const std::string where = label + ": " + std::to_string(c.startNode) + "@" +
                                          std::to_string(c.startBuilding) + " -> " +
                                          std::to_string(c.endNode) + "@" + std::to_string(c.endBuilding);
                EXPECT_EQ(idOf(data->getTransition(c.startNode, c.startBuilding, c.endNode, c.endBuilding)),
                          c.transition)
                    << where;
                EXPECT_EQ(data->getTransitionType(c.startNode, c.startBuilding, c.endNode, c.endBuilding),
                          c.type)
                    << where;
            }

            // The two-node form needs the end among the start node's links.
            EXPECT_EQ(idOf(data->getTransition(100, 101)), 3) << label;
            EXPECT_EQ(idOf(data->getTransition(101, 100)), 0) << label;  // one way
            EXPECT_EQ(idOf(data->getTransition(100, 102)), 0) << label;  // transition 4 but no link
            EXPECT_EQ(idOf(data->getTransition(555, 100)), 0) << label;  // unknown node
        }
    }
}

TEST_F(PropertyQueriesTest, ANodeIsOnThePathUnlessItIsADeadEndPair) {
    const std::vector<TransitionDef> transitions = {
        {20, 7, 3, 200, -1, 10, true}, {21, 201, -1, 9, 4, 10, true},  // the pair 200-201 joins 3 and 4
        {22, 8, 3, 210, -1, 10, true}, {23, 211, -1, 8, 3, 10, true},  // the pair 210-211 stays in 3
        {24, 211, -1, 8, 3, 10, true},
    };
    const std::shared_ptr<PropertyData> data = graphData({{100, {101}, {}},
                                                          {101, {100, 102}, {}},
                                                          {102, {101}, {}},
                                                          {200, {201}, {20}},
                                                          {201, {200}, {21}},
                                                          {210, {211}, {22}},
                                                          {211, {210}, {23, 24}},
                                                          {220, {}, {20}},
                                                          {230, {231}, {}},
                                                          {240, {241}, {}},
                                                          {241, {242}, {}},
                                                          {250, {251}, {99}},
                                                          {251, {250}, {21}}},
                                                         transitions);
    const struct {
        int node;
        bool linked;
    } cases[] = {
        {100, true},  {102, true},   // the neighbour has two links
        {200, true},  {201, true},   // a pair between two buildings
        {210, false}, {211, false},  // a pair into one building
        {220, false},                // no links at all
        {230, false},                // the only neighbour is missing
        {240, true},                 // the neighbour leads on
        {250, false},                // transition 99 is not held
        {999, false},
    };
    for (const auto& c : cases) EXPECT_EQ(data->isNodeLinkedToNodePath(c.node), c.linked) << c.node;
}

// ---- Entrance and exit nodes of the standard venue, with building 1's display part in memory.

class EntranceNodesTest : public PropertyQueriesTest {
  protected:
    void SetUp() override {
        PropertyQueriesTest::SetUp();
        venue_ = TestSupport::standardVenue();
        venue_->building(StandardVenue::kBuilding1).name("Atrium %s%n");
        installDescription(*venue_);
        auto ui = std::make_shared<TestSupport::TestBuildingDataUI>(StandardVenue::kPropertyId,
                                                                    StandardVenue::kBuilding1, nullptr);
        ::testing::internal::CaptureStdout();
        ui->installCollections(venue_->buildingItems(StandardVenue::kBuilding1));
        ::testing::internal::GetCapturedStdout();
        MapDataManager::getInstance()->putBuildingDataUi(StandardVenue::kBuilding1, ui);

        // Besides the two entrances with their records (1 into building 1 at outdoor node 4, 2 into
        // building 2 at node 5): 9, reversible, from the room door 10007 to outdoor node 1, without an
        // entrance record; 8, one way out of 10008 to node 2; 7, stairs (not an entrance) to node 3.
        HashMap<int32_t, ByteArray> items = venue_->propertyItems();
        PositioningProto::PropertyTransitions message = venue_->propertyTransitions();
        const auto add = [&message](int id, int type, bool reversible, int buildingNode, int outdoorNode) {
            auto* pair = message.add_transitions();
            pair->set_key(id);
            PositioningProto::Transition* t = pair->mutable_value();
            *t = message.transitions(0).value();
            t->set_transitiontype(static_cast<PositioningProto::TransitionType>(type));
            t->set_reversible(reversible);
            t->set_startnodeid(buildingNode);
            t->set_endnodeid(outdoorNode);
        };
        add(9, 10, true, 10007, 1);
        add(8, 10, false, 10008, 2);
        add(7, 20, true, 10009, 3);
        ASSERT_EQ(message.transitions(0).value().startbuildingid(), StandardVenue::kBuilding1);
        items.set(kTransitionsCode, VenueBuilder::toByteArray(message));
        data_ = build(StandardVenue::kPropertyId, items);
    }

    static EnumHashSet<EntranceExitType> types(std::vector<EntranceExitType> values) {
        EnumHashSet<EntranceExitType> set;
        for (EntranceExitType v : values) set.insert(v);
        return set;
    }

    std::unique_ptr<VenueBuilder> venue_;
    std::shared_ptr<PropertyData> data_;
};

TEST_F(EntranceNodesTest, TypesKeepOnlyTransitionsWithAMatchingEntranceRecord) {
    const PropertyData& data = *data_;
    ::testing::internal::CaptureStdout();
    const HashSet<int32_t> primary = data.getValidEntranceNodes(1, types({PRIMARY_ENTRANCE}));
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(asSet(primary), (std::set<int32_t>{4}));
    // The building's name is passed through as text.
    EXPECT_EQ(
        log,
        "VELNORALib VERBOSE:    ValidEntranceNodes TO Building: Atrium %s%n (1) => transition_ids: [1]\n");

    ::testing::internal::CaptureStdout();
    const struct {
        std::set<int32_t> got, expected;
        const char* what;
    } cases[] = {
        {asSet(data.getValidEntranceNodes(1)), {4, 1}, "entrances of 1, any type"},
        {asSet(data.getValidEntranceNodes(1, types({SECONDARY_ENTRANCE}))), {}, "secondary entrances of 1"},
        {asSet(data.getValidExitNodes(1)), {4, 1, 2}, "exits of 1, any type"},
        {asSet(data.getValidExitNodes(1, types({PRIMARY_ENTRANCE, EMERGENCY_EXIT}))),
         {4},
         "typed exits of 1"},
        {asSet(data.getValidEntranceNodes(2)), {5}, "entrances of 2"},
        {asSet(data.getValidEntranceNodes(2, types({PRIMARY_ENTRANCE}))), {}, "2's display part is not held"},
        {asSet(data.getValidEntranceNodes(99)), {}, "unknown building"},
        {asSet(data.getAllValidEntranceNodes()), {4, 5, 1}, "all entrances"},
        {asSet(data.getAllValidExitNodes()), {4, 5, 1, 2}, "all exits"},
    };
    const std::string more = ::testing::internal::GetCapturedStdout();
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_NE(more.find("ValidExitNodes FROM Building: Atrium %s%n (1) => TransitionIds: ["),
              std::string::npos);
    EXPECT_NE(more.find("ValidEntranceNodes TO Building:  (99) => transition_ids: []"), std::string::npos);
}

// ---- Containment and grid look-ups on the standard venue.

TEST_F(PropertyQueriesTest, PointsInsideThePropertyAndOutsideItsBuildings) {
    const std::unique_ptr<VenueBuilder> venue = TestSupport::standardVenue();
    installDescription(*venue);
    HashMap<int32_t, ByteArray> items = venue->propertyItems();
    const std::shared_ptr<PropertyData> data = build(StandardVenue::kPropertyId, items);
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double x, y;
        bool inProperty, outsideBuildings, inGrid;
    } cases[] = {
        {50.0, 50.0, true, true, true},       {30.0, 25.0, true, false, true},   // building 1
        {75.0, 20.0, true, false, true},                                         // building 2
        {55.0, 20.0, true, true, true},       {-5.0, 30.0, false, false, true},  // west of the boundary
        {100.5, 30.0, false, false, true},    {500.0, 500.0, false, false, false},
        {kInf, 1.0, false, false, false},     {kNaN, kNaN, false, false, false},
        {1e300, -1e300, false, false, false},
    };
    for (const auto& c : cases) {
        const Mercator point(c.x, c.y);
        EXPECT_EQ(data->isPointInsideProperty(point), c.inProperty) << c.x << "," << c.y;
        EXPECT_EQ(data->isPointInsidePropertyAndOutsideOfBuildings(point), c.outsideBuildings)
            << c.x << "," << c.y;
        EXPECT_EQ(data->isPointInsideGrid(point), c.inGrid) << c.x << "," << c.y;
    }

    EXPECT_TRUE(asSet(data->getLocalBuildingIds(Mercator(30.0, 25.0), 0.0f)).count(1));
    EXPECT_EQ(asSet(data->getLocalBuildingIds(Mercator(55.0, 20.0), 10.0f)), (std::set<int32_t>{1, 2}));
    EXPECT_TRUE(data->getLocalBuildingIds(Mercator(1000.0, 1000.0), 10.0f).empty());
    EXPECT_TRUE(data->getLocalNodeIds(Mercator(7.0, 5.0), 0.0f).containsKey(1));
    EXPECT_TRUE(
        data->getLocalPolygonIds(Mercator(7.0, 5.0), 0.0f).containsKey(StandardVenue::kSouthSidewalk));
    EXPECT_FALSE(data->getLocalPolygonIds(Mercator(7.0, 5.0), 0.0f).containsKey(100));  // the boundary

    // Buildings unknown to the manager do not exclude their outlines.
    TestSupport::resetMapData();
    EXPECT_TRUE(data->isPointInsidePropertyAndOutsideOfBuildings(Mercator(30.0, 25.0)));
    EXPECT_FALSE(data->isPointInsidePropertyAndOutsideOfBuildings(Mercator(-5.0, 30.0)));
}

TEST_F(PropertyQueriesTest, WithoutPolygonsNothingIsInsideOrInSight) {
    const std::unique_ptr<VenueBuilder> venue = TestSupport::standardVenue();
    HashMap<int32_t, ByteArray> items = venue->propertyItems();
    items.remove(600);
    const std::shared_ptr<PropertyData> data = build(StandardVenue::kPropertyId, items);
    const Mercator a(7.0, 5.0);
    const Mercator b(55.0, 5.0);
    EXPECT_EQ(data->getSpatialGridCell(a, 10.0f), nullptr);
    EXPECT_EQ(data->getSpatialGridCell(Line(a, b), 10.0f), nullptr);
    EXPECT_TRUE(data->getLocalNodeIds(a, 10.0f).empty());
    EXPECT_FALSE(data->isPointInsideGrid(a));
    EXPECT_FALSE(data->isPointInsideProperty(a));
    EXPECT_FALSE(data->hasLineOfSight(a, b, false));
    EXPECT_FALSE(data->hasLineOfSight(a, 2, false));
    EXPECT_FALSE(data->hasLineOfSightFromPolygon(3, MercatorZone(Zone(1, -1, -1), b), false));
    EXPECT_EQ(data->getPolygon(3), nullptr);
    EXPECT_TRUE(data->getNearbyLandmarkEntityIds(StandardVenue::kSouthSidewalk).empty());
}

// ---- Line of sight.

// Property 7: blocks B (50,40)-(60,50) and roof (45,51)-(65,70) north of it, a tall wall W
// (100,0)-(102,100) (three building outlines), a pathway S (30,50)-(40,60) west of B, pathways H
// (80,60)-(90,70) and V (80,95)-(90,105) west of W, a floor opening O (130,130)-(140,140) and a room R
// (150,10)-(170,30) that owns a node at (160,31), just outside it.
class LineOfSightTest : public PropertyQueriesTest {
  protected:
    void SetUp() override {
        PropertyQueriesTest::SetUp();
        VenueBuilder venue(7);
        venue.boundary(rect(0.0, 0.0, 200.0, 200.0));
        venue.building(3).outline(rect(50.0, 40.0, 60.0, 50.0));
        venue.building(4).outline(rect(100.0, 0.0, 102.0, 100.0));
        venue.building(6).outline(rect(45.0, 51.0, 65.0, 70.0));
        s_ = venue.outdoorPathway(rect(30.0, 50.0, 40.0, 60.0)).lastEntityId();
        h_ = venue.outdoorPathway(rect(80.0, 60.0, 90.0, 70.0)).lastEntityId();
        v_ = venue.outdoorPathway(rect(80.0, 95.0, 90.0, 105.0)).lastEntityId();
        o_ = venue.outdoorPathway(rect(130.0, 130.0, 140.0, 140.0)).lastEntityId();
        r_ = venue.outdoorPathway(rect(150.0, 10.0, 170.0, 30.0), {{160.0, 31.0}}).lastEntityId();
        HashMap<int32_t, ByteArray> items = venue.propertyItems();
        retype(items, o_, kStructure, EnumsProto::STRUCTURE_ENTITY_TYPE_FLOOR_OPENING);
        retype(items, r_, kStructure, EnumsProto::STRUCTURE_ENTITY_TYPE_ROOM);
        data_ = build(7, items);
        ASSERT_NE(data_->getEntity(r_), nullptr);
        ASSERT_EQ(data_->getEntity(r_)->getNodeIds().size(), 1u);
        roomNode_ = *data_->getEntity(r_)->getNodeIds().begin();
    }

    std::shared_ptr<PropertyData> data_;
    int s_ = 0, h_ = 0, v_ = 0, o_ = 0, r_ = 0, roomNode_ = 0;
};

TEST_F(LineOfSightTest, PointToPoint) {
    const struct {
        double x1, y1, x2, y2;
        bool floorOpeningsBlock;
        bool seen;
        const char* what;
    } cases[] = {
        {40.0, 45.0, 90.0, 35.0, false, false, "through block B"},
        {20.0, 35.0, 90.0, 35.0, false, true, "south of B"},
        {40.0, 50.0, 90.0, 50.0, false, false, "along B's north edge: touching blocks"},
        {55.0, 35.0, 65.0, 45.0, false, false, "through B's south-east corner only"},
        {125.0, 135.0, 145.0, 135.0, false, true, "across the floor opening"},
        {125.0, 135.0, 145.0, 135.0, true, false, "across the floor opening, which blocks"},
        {155.0, 15.0, 165.0, 25.0, false, true, "both in room R"},
        {155.0, 15.0, 175.0, 15.0, false, false, "out of room R"},
        {155.0, 15.0, 160.0, 31.0, false, false, "out of room R to a place by its node"},
        {-1e4, 35.0, 1e4, 45.0, false, false, "a long line through B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(data_->hasLineOfSight(Mercator(c.x1, c.y1), Mercator(c.x2, c.y2), c.floorOpeningsBlock),
                  c.seen)
            << c.what;
    }

    // Towards a node: a place inside the room sees the room's own node, one outside does not.
    EXPECT_TRUE(data_->hasLineOfSight(Mercator(155.0, 15.0), roomNode_, false));
    EXPECT_FALSE(data_->hasLineOfSight(Mercator(175.0, 15.0), roomNode_, false));
    EXPECT_FALSE(data_->hasLineOfSight(Mercator(155.0, 15.0), 999, false));
}

TEST_F(LineOfSightTest, FromAPolygonsCorners) {
    const struct {
        int polygon;
        double x, y;
        bool seen;
        const char* what;
    } cases[] = {
        // S's southern corners graze B's north edge (touching does not count); its northern ones are hidden
        // by the roof.
        {s_, 90.0, 50.0, true, "S past B"},
        {h_, 120.0, 65.0, false, "every corner of H behind W"},
        {v_, 120.0, 104.0, true, "V's northern corners over W"},
        {v_, 120.0, 85.0, false, "V's corners behind W"},
        {999, 90.0, 50.0, false, "unknown polygon"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(data_->hasLineOfSightFromPolygon(c.polygon,
                                                   MercatorZone(Zone(7, -1, -1), Mercator(c.x, c.y)), false),
                  c.seen)
            << c.what;
    }
    // Each of S's corners alone does not see the target point to point.
    for (const Mercator& corner : data_->getPolygon(s_)->getBoundary()) {
        EXPECT_FALSE(data_->hasLineOfSight(corner, Mercator(90.0, 50.0), false))
            << corner.getX() << "," << corner.getY();
    }
}

// ---- Landmarks.

// Property 8: entity E, a pathway around its node n at (50,50); landmarks A (60,40)-(75,60) of area 300
// and C (30,45)-(40,55) of area 100, both 10 m from n; D (45,65)-(65,75) of area 200, 15 m away; the
// building outline G (40,30)-(70,32) of area 60, 18 m away, which hides F (50,20)-(60,25); and P, a point
// of interest (a small polygon with a node at (70,50), inside A) whose parent is G.
class LandmarksTest : public PropertyQueriesTest {
  protected:
    void SetUp() override {
        PropertyQueriesTest::SetUp();
        VenueBuilder venue(8);
        venue.boundary(rect(0.0, 0.0, 200.0, 200.0));
        e_ = venue.outdoorPathway(rect(48.0, 48.0, 52.0, 52.0), {{50.0, 50.0}}).lastEntityId();
        a_ = venue.outdoorPathway(rect(60.0, 40.0, 75.0, 60.0)).lastEntityId();
        c_ = venue.outdoorPathway(rect(30.0, 45.0, 40.0, 55.0)).lastEntityId();
        d_ = venue.outdoorPathway(rect(45.0, 65.0, 65.0, 75.0)).lastEntityId();
        f_ = venue.outdoorPathway(rect(50.0, 20.0, 60.0, 25.0)).lastEntityId();
        venue.building(5).outline(rect(40.0, 30.0, 70.0, 32.0));
        g_ = venue.building(5).outlineEntityId();
        p_ = venue.outdoorPathway(rect(69.0, 49.0, 71.0, 51.0), {{70.0, 50.0}}).lastEntityId();
        items_ = venue.propertyItems();
        retype(items_, p_, EnumsProto::ENTITY_TYPE_POINT_OF_INTEREST, 0);
        setParent(items_, p_, g_);
        data_ = build(8, items_);
        ASSERT_NE(data_->getEntity(e_), nullptr);
        ASSERT_NE(data_->getEntity(p_), nullptr);
        eNode_ = *data_->getEntity(e_)->getNodeIds().begin();
        pNode_ = *data_->getEntity(p_)->getNodeIds().begin();
    }

    HashMap<int32_t, ByteArray> items_;
    std::shared_ptr<PropertyData> data_;
    int e_ = 0, a_ = 0, c_ = 0, d_ = 0, f_ = 0, g_ = 0, p_ = 0, eNode_ = 0, pNode_ = 0;
};

TEST_F(LandmarksTest, DistancesFavourLargeLandmarksInSight) {
    std::map<int32_t, float> values;
    for (const auto& [id, value] : data_->getNearbyEntityDistanceSizes(eNode_, e_)) {
        EXPECT_TRUE(values.emplace(id, value).second) << id;
    }
    // A is the largest: its plain distance; C has a third of its area: three times; D two thirds: 1.5 times;
    // G is capped at three times; F is hidden behind G; P has a parent.
    const std::map<int32_t, float> expected = {{a_, 10.0f}, {c_, 30.0f}, {d_, 22.5f}, {g_, 54.0f}};
    ASSERT_EQ(values.size(), expected.size());
    for (const auto& [id, value] : expected) {
        ASSERT_TRUE(values.count(id)) << id;
        EXPECT_NEAR(values[id], value, 1e-3) << id;
    }
    EXPECT_EQ(data_->getNearbyLandmarkEntityIds(e_), (std::vector<int32_t>{a_, d_, c_, g_}));

    // A point of interest whose node lies in A: only A, at 0; the parent G comes first.
    const std::vector<std::pair<int32_t, float>> poi = data_->getNearbyEntityDistanceSizes(pNode_, p_);
    ASSERT_EQ(poi.size(), 1u);
    EXPECT_EQ(poi[0].first, a_);
    EXPECT_EQ(poi[0].second, 0.0f);
    EXPECT_EQ(data_->getNearbyLandmarkEntityIds(p_), (std::vector<int32_t>{g_, a_}));

    // Unknown ids give nothing.
    EXPECT_TRUE(data_->getNearbyEntityDistanceSizes(999, e_).empty());
    EXPECT_TRUE(data_->getNearbyEntityDistanceSizes(eNode_, 999).empty());
    EXPECT_TRUE(data_->getNearbyLandmarkEntityIds(999).empty());
}

// Map data that names entities it does not hold: E's parent, and the entity of C's polygon. The missing
// entities are skipped; the others are found as before.
TEST_F(LandmarksTest, EntitiesThatTheMapDataLacksAreSkipped) {
    removeEntity(items_, c_);
    setParent(items_, e_, 4242);
    const std::shared_ptr<PropertyData> data = build(8, items_);
    ASSERT_EQ(data->getEntity(c_), nullptr);
    ASSERT_NE(data->getPolygon(data_->getEntity(c_)->getPolygonId()), nullptr);

    std::map<int32_t, float> values;
    for (const auto& [id, value] : data->getNearbyEntityDistanceSizes(eNode_, e_)) values.emplace(id, value);
    const std::map<int32_t, float> expected = {{a_, 10.0f}, {d_, 22.5f}, {g_, 54.0f}};
    ASSERT_EQ(values.size(), expected.size());
    for (const auto& [id, value] : expected) {
        ASSERT_TRUE(values.count(id)) << id;
        EXPECT_NEAR(values[id], value, 1e-3) << id;
    }
    EXPECT_EQ(data->getNearbyLandmarkEntityIds(e_), (std::vector<int32_t>{a_, d_, g_}));
    EXPECT_EQ(data->getNearbyLandmarkEntityIds(p_), (std::vector<int32_t>{g_, a_}));
}

// An area the map data gives without a positive value weighs like the smallest: three times the distance,
// never an infinite or negative weight. C lies 10 m from E's node.
TEST_F(LandmarksTest, PolygonsWithoutAPositiveAreaWeighThreeTimes) {
    const int polygonC = data_->getEntity(c_)->getPolygonId();
    for (const float area : {-100.0f, -1e-30f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(area);
        setArea(items_, polygonC, area);
        const std::shared_ptr<PropertyData> data = build(8, items_);
        std::map<int32_t, float> values;
        for (const auto& [id, value] : data->getNearbyEntityDistanceSizes(eNode_, e_))
            values.emplace(id, value);
        ASSERT_TRUE(values.count(c_));
        EXPECT_NEAR(values[c_], 30.0f, 1e-3);
        EXPECT_NEAR(values[a_], 10.0f, 1e-3);
    }
}

}  // namespace
}  // namespace VelnoraCpp
