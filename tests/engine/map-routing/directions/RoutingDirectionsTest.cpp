// Key nodes and landmarks of route instructions, over small venues made for one question each and read
// through the map-data manager in its role as the routing data provider.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/TransitionType.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/RoutingDirections.h"
#include "engine/map-routing/models/RouteNode.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/map-routing/models/RouteSegmentType.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/helpers/MathCalc.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::FloorBuilder;
using TestSupport::installVenueBuilding;
using TestSupport::rect;
using TestSupport::VenueBuilder;
using TestSupport::XY;

constexpr int kProperty = 1;
constexpr int kBuilding = 1;
// The merge distance of the tests, map metres (the building parameter's default, 5 m, at scale 1).
constexpr float kMerge = 5.0f;
constexpr float kAngle = 20.0f;

// A free node of the floor (no entity) at `at`; returns its id.
int addNode(FloorBuilder& floor, XY at) {
    floor.node(at);
    return floor.lastNodeId();
}

// ---- Key nodes.

// The returned list never holds a route position twice: every index of the input appears at most once
// and in order.
void expectSubsequence(const std::vector<int32_t>& input, const std::vector<int32_t>& output) {
    size_t at = 0;
    for (const int32_t id : output) {
        while (at < input.size() && input[at] != id) ++at;
        ASSERT_LT(at, input.size()) << "id " << id << " is not a later position of the input";
        ++at;
    }
}

// Building 1, outline (0,0)-(100,100), floors 0 and 1 (ids 10 and 11), each wholly a pathway without
// nodes. Floor 0 holds a room (30,30)-(60,60) that blocks sight (it hides U from S); floor 1 a wall from
// (50,0) to (50,30). Free nodes are named by the points below; "<name>1" is on floor 1. Outdoors, east of the
// building, a pathway (110,0)-(190,100) holds the property nodes of the property-level cases.
class KeyNodeTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        VenueBuilder venue(kProperty);
        venue.boundary(rect(-10.0, -10.0, 200.0, 110.0));
        auto& b = venue.building(kBuilding).name("Keys").outline(rect(0.0, 0.0, 100.0, 100.0));
        FloorBuilder& f0 = b.floor(0);
        f0.pathway(rect(0.0, 0.0, 100.0, 100.0)).room(rect(30.0, 30.0, 60.0, 60.0), "Block");
        const std::map<std::string, XY> floor0 = {
            {"S", {10, 10}}, {"M1", {20, 10}}, {"M2", {40, 10}}, {"E", {80, 10}}, {"T", {70, 10}},
            {"U", {70, 80}}, {"V", {20, 15}},  {"W", {20, 20}},  {"A", {5, 80}},  {"B", {20, 80}},
            {"C", {20, 83}}, {"D", {40, 83}},  {"Cs", {20, 77}}, {"Ds", {5, 77}}, {"F", {23, 86}},
            {"G", {22, 82}}, {"H", {32, 72}},  {"K", {20, 90}},  {"L", {40, 90}}, {"X", {10, 95}},
            {"Y", {15, 95}}, {"Q", {5, 95}},
        };
        for (const auto& [name, at] : floor0) ids_[name] = addNode(f0, at);
        FloorBuilder& f1 = b.floor(1);
        f1.pathway(rect(0.0, 0.0, 100.0, 100.0)).wall({50.0, 0.0}, {50.0, 30.0});
        const std::map<std::string, XY> floor1 = {
            {"Y1", {15, 95}}, {"Z1", {20, 95}}, {"Q1", {30, 95}},
            {"U1", {40, 20}}, {"V1", {60, 20}}, {"W1", {60, 60}},
        };
        for (const auto& [name, at] : floor1) ids_[name] = addNode(f1, at);
        venue.outdoorPathway(
            rect(110.0, 0.0, 190.0, 100.0),
            {{120, 10}, {120.5, 10}, {120.5, 40}, {160, 40}, {140, 10}, {140, 40}, {140.6, 40}});
        for (int k = 0; k < 7; ++k) ids_["P" + std::to_string(k)] = k + 1;
        building_ = installVenueBuilding(venue, kBuilding);
        ASSERT_NE(building_, nullptr);
    }

    std::vector<int32_t> ids(const std::vector<std::string>& names) const {
        std::vector<int32_t> out;
        for (const std::string& name : names) out.push_back(name == "?" ? 99999 : ids_.at(name));
        return out;
    }
    Node& node(const std::string& name) const { return *building_->getNode(ids_.at(name)); }

    // One walk over named nodes ("?" is an id the venue lacks) and the key nodes it must return.
    struct WalkCase {
        const char* what;
        std::vector<std::string> route;
        std::vector<std::string> expected;
    };
    // Runs each case's ids through `walk` and checks its result, which never holds a route position
    // twice.
    template <typename Walk>
    void expectWalks(const std::vector<WalkCase>& cases, Walk walk) const {
        for (const WalkCase& c : cases) {
            SCOPED_TRACE(c.what);
            const std::vector<int32_t> route = ids(c.route);
            const std::vector<int32_t> keys = walk(route);
            EXPECT_EQ(keys, ids(c.expected));
            expectSubsequence(route, keys);
        }
    }

    RoutingDirections directions_{MapDataManager::getInstance()};
    std::map<std::string, int32_t> ids_;
    std::shared_ptr<TestSupport::TestBuildingDataUI> building_;
};

TEST_F(KeyNodeTest, KeyNodesByAngleKeepTheEndsTurnsAndBothSidesOfAFloorChange) {
    expectWalks(
        {
            {"one node", {"S"}, {"S"}},
            {"two nodes", {"S", "E"}, {"S", "E"}},
            {"straight", {"S", "M1", "M2", "E"}, {"S", "E"}},
            {"a right angle", {"S", "T", "U"}, {"S", "T", "U"}},
            {"straight across a floor change", {"Q", "X", "Y", "Y1", "Z1", "Q1"}, {"Q", "Y", "Y1", "Q1"}},
            {"an unknown inner node keeps nothing", {"S", "?", "E"}, {"S", "E"}},
        },
        [&](const std::vector<int32_t>& route) {
            return directions_.findKeyNodesByAngle(route, kBuilding, kAngle);
        });
    EXPECT_TRUE(directions_.findKeyNodesByAngle({}, kBuilding, kAngle).empty());
    EXPECT_TRUE(directions_.findKeyNodesByAngle(ids({"S", "T", "U"}), 42, kAngle).empty());
}

TEST_F(KeyNodeTest, ATurnOfExactlyTheThresholdIsNoKeyNode) {
    // The threshold is given in degrees and compared in single-precision radians: for each of a few turns
    // of the venue, look for the float number of degrees whose radians equal the computed turn exactly.
    const std::vector<std::vector<std::string>> turns = {{"S", "T", "U"}, {"A", "B", "G"}, {"B", "C", "F"},
                                                         {"B", "G", "H"}, {"S", "V", "W"}, {"A", "B", "Cs"}};
    bool tested = false;
    for (const std::vector<std::string>& route : turns) {
        const float turn = MathCalc::headingChange(node(route[0]), node(route[1]), node(route[2]), false);
        float degrees = turn / 0.017453292f;
        for (int step = 0; step < 32 && degrees * 0.017453292f != turn; ++step) {
            degrees = std::nextafter(degrees, degrees * 0.017453292f < turn ? 1000.0f : 0.0f);
        }
        if (degrees * 0.017453292f != turn) continue;
        SCOPED_TRACE(route[1]);
        tested = true;
        EXPECT_EQ(directions_.findKeyNodesByAngle(ids(route), kBuilding, degrees), ids({route[0], route[2]}));
        // The next smaller threshold in radians makes the turn a key node.
        float below = degrees;
        while (below * 0.017453292f >= turn) below = std::nextafter(below, 0.0f);
        EXPECT_EQ(directions_.findKeyNodesByAngle(ids(route), kBuilding, below), ids(route));
    }
    EXPECT_TRUE(tested) << "no turn of the venue is exactly a float threshold";
}

TEST_F(KeyNodeTest, CloseTurnPairsMerge) {
    // A -> B runs east. Each case turns at B and at its next key node, 3 m (or 10 m) further.
    expectWalks(
        {
            {"a jog left then right cancels out", {"A", "B", "C", "D"}, {"A", "D"}},
            {"two right turns keep the first", {"A", "B", "Cs", "Ds"}, {"A", "B", "Ds"}},
            {"left 90 then right 45 keeps the sharper first", {"A", "B", "C", "F"}, {"A", "B", "F"}},
            {"left 45 then right 90 keeps the sharper second", {"A", "B", "G", "H"}, {"A", "G", "H"}},
            {"turns 10 m apart both stay", {"A", "B", "K", "L"}, {"A", "B", "K", "L"}},
            {"the last inner key node with one follower stays", {"A", "B", "C"}, {"A", "B", "C"}},
            {"both sides of a floor change stay", {"Q", "Y", "Y1", "Q1"}, {"Q", "Y", "Y1", "Q1"}},
        },
        [&](const std::vector<int32_t>& route) {
            return directions_.filterRedundantKeyNodes(route, kBuilding, kAngle, kMerge);
        });
    EXPECT_TRUE(directions_.filterRedundantKeyNodes({}, kBuilding, kAngle, kMerge).empty());
    EXPECT_TRUE(directions_.filterRedundantKeyNodes(ids({"A", "B"}), 42, kAngle, kMerge).empty());
}

TEST_F(KeyNodeTest, LineOfSightThinsTurnsThatThePreviousKeyNodeSees) {
    expectWalks(
        {
            {"S sees W past V", {"S", "V", "W"}, {"S", "W"}},
            {"the room hides U from S", {"S", "T", "U"}, {"S", "T", "U"}},
            // After the floor change U1 is the last kept node and cannot see V1 behind the wall: U1 is not
            // kept a second time, and W1, which U1 sees, thins V1.
            {"no position twice after a floor change", {"S", "T", "U1", "V1", "W1"}, {"S", "T", "U1", "W1"}},
        },
        [&](const std::vector<int32_t>& route) {
            return directions_.filterKeyNodesByLineOfSight(route, kBuilding);
        });
    EXPECT_TRUE(directions_.filterKeyNodesByLineOfSight({}, kBuilding).empty());
}

TEST_F(KeyNodeTest, FindKeyNodeIdsRunsAngleMergeAndSight) {
    // A jog that cancels out on the way east, then the corner T, which S cannot see round the room.
    // Every route position is a node of the venue; only S, T and U remain.
    const std::vector<int32_t> route = ids({"S", "M1", "T", "U"});
    EXPECT_EQ(directions_.findKeyNodeIds(route, kBuilding, kAngle, kMerge), ids({"S", "T", "U"}));
    const std::vector<int32_t> open = ids({"S", "M1", "V", "W"});
    EXPECT_EQ(directions_.findKeyNodeIds(open, kBuilding, kAngle, kMerge), ids({"S", "W"}));
}

TEST_F(KeyNodeTest, PropertyTurnsNearTheEndsGiveNoKeyNode) {
    // P0 (120,10) -> P1 (120.5,10) -> P2 (120.5,40) -> P3 (160,40): the turn at P1 lies 0.5 m from the
    // start, within the property's reach distance of 1 m. P0 -> P4 (140,10) -> P5 (140,40) -> P6 (140.6,40):
    // the turn at P5 lies 0.6 m from the end.
    expectWalks(
        {
            {"turn near the start", {"P0", "P1", "P2", "P3"}, {"P0", "P2", "P3"}},
            {"turn near the end", {"P0", "P4", "P5", "P6"}, {"P0", "P4", "P6"}},
        },
        [&](const std::vector<int32_t>& route) {
            return directions_.findKeyNodeIdsProperty(route, kProperty, kAngle);
        });
    // Without property data every node is a key node.
    const std::vector<int32_t> route = ids({"P0", "P4", "P5", "P6"});
    EXPECT_EQ(directions_.findKeyNodeIdsProperty(route, 77, kAngle), route);
}

// ---- Landmarks.

// A store (map-style class "store") on floor 0.
struct Store {
    const char* name;
    TestSupport::Ring ring;
};

// Building 1, outline (0,0)-(100,100), floor 0 wholly a pathway without nodes; a free node N at (50,50)
// and a free node P at (50,20) on floor 0, and a free node N1 at (50,50) on floor 1. Each test adds its
// stores (and walls) through `build`. The floor boundary, the pathway and the walls get a parent, so that
// the landmark search, which skips entities with a parent, sees only the stores.
class LandmarkTest : public TestSupport::MapDataFixture {
  protected:
    void TearDown() override {
        Current::thread_limit = 0;
        RoutingCommon::resetForTesting();
        MapDataFixture::TearDown();
    }

    void build(const std::vector<Store>& stores, const std::vector<std::pair<XY, XY>>& walls = {},
               const std::set<std::string>& children = {}) {
        VenueBuilder venue(kProperty);
        venue.boundary(rect(-10.0, -10.0, 110.0, 110.0));
        auto& b = venue.building(kBuilding).name("Marks").outline(rect(0.0, 0.0, 100.0, 100.0));
        FloorBuilder& f0 = b.floor(0);
        f0.pathway(rect(0.0, 0.0, 100.0, 100.0));
        const int boundary = f0.boundaryEntityId();
        const int pathway = f0.lastEntityId();
        std::set<int> withParent = {boundary, pathway};
        for (const Store& store : stores) {
            f0.store(store.ring, store.name);
            entities_[store.name] = f0.lastEntityId();
            if (children.count(store.name) != 0) withParent.insert(f0.lastEntityId());
        }
        for (const auto& [from, to] : walls) {
            f0.wall(from, to);
            withParent.insert(f0.lastEntityId());
        }
        n_ = addNode(f0, {50, 50});
        p_ = addNode(f0, {50, 20});
        FloorBuilder& f1 = b.floor(1);
        f1.pathway(rect(0.0, 0.0, 100.0, 100.0));
        n1_ = addNode(f1, {50, 50});
        install(venue, withParent);
    }

    // Installs the venue's building 1 with its routing parameters; the entities `withParent` get a
    // parent, every other one none (the venue builder makes each floor element a child of the floor
    // boundary).
    void install(const VenueBuilder& venue, const std::set<int>& withParent) {
        building_ =
            installVenueBuilding(venue, kBuilding, [withParent](int32_t id, PositioningProto::Entity& e) {
                e.set_parententityid(withParent.count(id) != 0 ? 1 : -1);
            });
        ASSERT_NE(building_, nullptr);
        building_->setBuildingParams(std::make_shared<BuildingParams>(venue.buildingParams(kBuilding)));
    }

    std::vector<int32_t> entities(const std::vector<std::string>& names) const {
        std::vector<int32_t> out;
        for (const std::string& name : names) out.push_back(entities_.at(name));
        return out;
    }
    std::shared_ptr<Node> node(int32_t id) const { return building_->getNode(id); }
    std::vector<int32_t> landmarksAtN(int32_t previous) const {
        return directions_.getInstructionLandmarkEntityIds(previous == 0 ? nullptr : node(previous),
                                                           node(n_));
    }

    RoutingDirections directions_{MapDataManager::getInstance()};
    std::map<std::string, int32_t> entities_;
    int32_t n_ = 0;
    int32_t p_ = 0;
    int32_t n1_ = 0;
    std::shared_ptr<TestSupport::TestBuildingDataUI> building_;
};

// Around N (50,50): L (48 m2) 1.2 m east, M (48 m2) 1.4 m west, S (4 m2) 0.45 m north.
const std::vector<Store> kRankedStores = {
    {"L", rect(51.2, 47.0, 59.2, 53.0)},
    {"M", rect(40.6, 47.0, 48.6, 53.0)},
    {"S", rect(49.0, 50.45, 51.0, 52.45)},
};

TEST_F(LandmarkTest, CandidatesRankByDistanceWeightedUpToThreeTimesForSmallAreas) {
    build(kRankedStores);
    // Scores: L 1.2 x 1, M 1.4 x 1, S 0.45 x min(3, 48 / 4) = 1.35.
    EXPECT_EQ(landmarksAtN(0), entities({"L", "S", "M"}));
}

TEST_F(LandmarkTest, OfTwoAtEqualDistanceTheLargerNeverScoresHigher) {
    // Both 1.2 m from N: Big of 48 m2 east, Half of 24 m2 west (weight 2).
    build({{"Big", rect(51.2, 47.0, 59.2, 53.0)}, {"Half", rect(44.8, 47.0, 48.8, 53.0)}});
    EXPECT_EQ(landmarksAtN(0), entities({"Big", "Half"}));
}

TEST_F(LandmarkTest, TheSearchStopsAtTheFirstRadiusWithAVisibleCandidate) {
    struct Case {
        const char* what;
        std::vector<Store> stores;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a near store hides a far one",
         {{"Near", rect(52, 49, 54, 51)}, {"Far", rect(75, 45, 85, 55)}},
         {"Near"}},
        {"a far store within 30 m is found", {{"Far", rect(75, 45, 85, 55)}}, {"Far"}},
        {"nothing within 30 m", {{"Beyond", rect(95, 45, 99, 55)}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::resetMapData();
        entities_.clear();
        build(c.stores);
        EXPECT_EQ(landmarksAtN(0), entities(c.expected));
    }
}

TEST_F(LandmarkTest, VisibilityIsJudgedFromThePreviousNodeOnTheSameFloor) {
    // A wall along y = 45 (with a parent, so no landmark itself) hides the store H north of N from
    // P (50,20), but not from N itself.
    build({{"H", rect(56, 60, 60, 64)}}, {{{30, 45}, {70, 45}}});
    EXPECT_TRUE(landmarksAtN(p_).empty());
    EXPECT_EQ(landmarksAtN(0), entities({"H"}));
    // A previous node on another floor counts as none.
    EXPECT_EQ(landmarksAtN(n1_), entities({"H"}));
}

TEST_F(LandmarkTest, ARoutableEntityHoldingTheNodeIsTheOnlyLandmark) {
    VenueBuilder venue(kProperty);
    venue.boundary(rect(-10.0, -10.0, 110.0, 110.0));
    auto& b = venue.building(kBuilding).name("Marks").outline(rect(0.0, 0.0, 100.0, 100.0));
    FloorBuilder& f0 = b.floor(0);
    f0.pathway(rect(0.0, 0.0, 100.0, 100.0));
    const std::set<int> withParent = {f0.boundaryEntityId(), f0.lastEntityId()};
    f0.store(rect(51.2, 47.0, 59.2, 53.0), "Beside");
    f0.room(rect(45.0, 45.0, 50.0, 55.0), "Office", XY{49.0, 50.0});
    const int office = f0.lastEntityId();
    const int door = f0.lastNodeId();
    install(venue, withParent);
    EXPECT_EQ(directions_.getInstructionLandmarkEntityIds(nullptr, node(door)), std::vector<int32_t>{office});
}

TEST_F(LandmarkTest, EntitiesWithAParentAreNoLandmarks) {
    // Child, east of N, is the nearer; Other lies north-west.
    build({{"Child", rect(52, 49, 54, 51)}, {"Other", rect(46, 52, 48, 54)}}, {}, {"Child"});
    EXPECT_EQ(landmarksAtN(0), entities({"Other"}));
}

TEST_F(LandmarkTest, NullNodeOrMissingBuildingGiveNoLandmarks) {
    build(kRankedStores);
    EXPECT_TRUE(directions_.getInstructionLandmarkEntityIds(nullptr, nullptr).empty());
    EXPECT_TRUE(RoutingDirections(nullptr).getInstructionLandmarkEntityIds(nullptr, node(n_)).empty());
}

TEST_F(LandmarkTest, TheVisibilityPoolCompletesWithOneThread) {
    // Twenty small squares (0.4 m wide) on a spiral round N, 2.5 m to 4.8 m from it: each is visible,
    // so the pool runs twenty tasks, and each lies 0.12 m further than the one before, more than the
    // squares' orientation can change a distance, so the ranking is their order on the spiral.
    std::vector<std::string> names;
    std::vector<Store> spiral;
    for (int k = 0; k < 20; ++k) names.push_back("R" + std::to_string(k));
    for (int k = 0; k < 20; ++k) {
        const double angle = k * 2.0 * 3.14159265358979 / 20.0;
        const double r = 2.5 + 0.12 * k;
        const double cx = 50.0 + r * std::sin(angle);
        const double cy = 50.0 + r * std::cos(angle);
        spiral.push_back({names[k].c_str(), rect(cx - 0.2, cy - 0.2, cx + 0.2, cy + 0.2)});
    }
    build(spiral);
    std::vector<int32_t> expected;
    for (const std::string& name : names) expected.push_back(entities_.at(name));

    struct Case {
        const char* what;
        unsigned threadLimit;
        bool multithread;
    };
    for (const Case& c : {Case{"one thread allowed", 1, true}, Case{"multithreading off", 0, false},
                          Case{"as many threads as the machine has", 0, true}}) {
        SCOPED_TRACE(c.what);
        Current::thread_limit = c.threadLimit;
        RoutingCommon::multithread = c.multithread;
        EXPECT_EQ(landmarksAtN(0), expected);
    }
}

TEST_F(LandmarkTest, ClosestStoreIsTheNearestParentlessEntity) {
    build(kRankedStores);
    EXPECT_EQ(directions_.getClosestStoreEntityId(*node(n_), false, kBuilding), entities_.at("S"));
    // The building's instruction-entity distance is 0 m, so no entity is large and near: the nearest wins.
    EXPECT_EQ(directions_.getClosestStoreEntityId(*node(n_), true, kBuilding), entities_.at("S"));
    EXPECT_EQ(directions_.getClosestStoreEntityId(*node(n_), false, 42), -1);
}

TEST_F(LandmarkTest, NodesAtPointsThatAreNotNumbersGiveNoTurnsAndNoLandmarks) {
    // Map data with a node whose coordinates are not numbers: no turn, no landmark and no crash.
    VenueBuilder venue(kProperty);
    venue.boundary(rect(-10.0, -10.0, 110.0, 110.0));
    auto& b = venue.building(kBuilding).name("Marks").outline(rect(0.0, 0.0, 100.0, 100.0));
    FloorBuilder& f0 = b.floor(0);
    f0.pathway(rect(0.0, 0.0, 100.0, 100.0));
    const std::set<int> withParent = {f0.boundaryEntityId(), f0.lastEntityId()};
    f0.store(rect(51.2, 47.0, 59.2, 53.0), "Beside");
    const int a = addNode(f0, {10, 10});
    const int bad = addNode(f0, {std::nan(""), 10});
    const int c = addNode(f0, {30, 30});
    install(venue, withParent);
    EXPECT_EQ(directions_.findKeyNodeIds({a, bad, c}, kBuilding, kAngle, kMerge),
              (std::vector<int32_t>{a, c}));
    EXPECT_EQ(directions_.filterRedundantKeyNodes({a, bad, c, a}, kBuilding, kAngle, kMerge),
              (std::vector<int32_t>{a, bad, c, a}));
    EXPECT_TRUE(directions_.getInstructionLandmarkEntityIds(node(a), node(bad)).empty());
    EXPECT_EQ(directions_.getClosestStoreEntityId(*node(bad), false, kBuilding), -1);
}

TEST_F(LandmarkTest, MergeDistanceOfASegmentFollowsItsType) {
    build(kRankedStores);
    // The venue lies at scale 1: 20 real metres for a property segment, the building's 5 m default for a
    // building segment, nothing for a segment without nodes (it names no property).
    const float scale = MapDataManager::getInstance()->getPropertyInfo(kProperty)->getRealToMap();
    const RouteNode at(*node(n_));
    const RouteSegment building({at}, RouteSegmentType::BUILDING_SEGMENT, UNKNOWN_TRANSITION);
    const RouteSegment property({at}, RouteSegmentType::PROPERTY_SEGMENT, UNKNOWN_TRANSITION);
    EXPECT_FLOAT_EQ(directions_.getMergeNearbyInstructionsDistanceTh_Map(building), 5.0f * scale);
    EXPECT_FLOAT_EQ(directions_.getMergeNearbyInstructionsDistanceTh_Map(property), 20.0f * scale);
    EXPECT_EQ(directions_.getMergeNearbyInstructionsDistanceTh_Map(
                  RouteSegment(RouteSegmentType::BUILDING_SEGMENT)),
              0.0f);
}

TEST(PropertyLandmarkTest, NearbyPropertyPolygonsRankByWeightedDistance) {
    TestSupport::ScopedMapData scoped;
    // Property node P (120,10) stands in the wide pathway W (110,0)-(190,100); the small pathway K
    // (121,11)-(123,13) lies 1.41 m from it.
    VenueBuilder venue(kProperty);
    venue.boundary(rect(-10.0, -10.0, 200.0, 110.0));
    venue.building(kBuilding).name("Keys").outline(rect(0.0, 0.0, 100.0, 100.0)).floor(0);
    venue.outdoorPathway(rect(110.0, 0.0, 190.0, 100.0), {{120, 10}, {150, 10}}, "W");
    const int wide = venue.lastEntityId();
    venue.outdoorPathway(rect(121.0, 11.0, 123.0, 13.0), {}, "K");
    const int small = venue.lastEntityId();
    const std::shared_ptr<PropertyData> property = TestSupport::installVenueProperty(venue);
    ASSERT_NE(property, nullptr);
    const std::shared_ptr<Node> p = property->getNode(1);
    ASSERT_NE(p, nullptr);

    RoutingDirections directions(MapDataManager::getInstance());
    const std::vector<int32_t> landmarks = directions.getPropertyInstructionLandmarkEntityIds(nullptr, p);
    ASSERT_GE(landmarks.size(), 2u);
    EXPECT_EQ(landmarks[0], small);
    EXPECT_EQ(landmarks[1], wide);
    EXPECT_TRUE(directions.getPropertyInstructionLandmarkEntityIds(nullptr, nullptr).empty());
}

}  // namespace
}  // namespace VelnoraCpp
