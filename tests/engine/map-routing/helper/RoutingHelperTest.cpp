/*
 * Checks which links RoutingHelper accepts between two nodes and which node it picks as nearest to
 * a point. Link tests run on a standard venue with one added link, and nearest-node tests on a
 * small walled building and on the venue's outdoor nodes. Blocked nodes reach the link checks as a
 * map from building to node set, built by a fake alert manager. The base fixture resets the shared
 * routing switches around each test. Derived fixtures build a venue first and then install it,
 * because the lookups read the installed data.
 */
#include "engine/map-routing/RoutingHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/models/MercatorZone.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/triggers/models/IRoutingAlertManager.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::rect;
using TestSupport::StandardVenue;
using TestSupport::XY;

// An alert manager whose blocked nodes the test sets per building.
class FakeRoutingAlertManager : public IRoutingAlertManager {
  public:
    void block(int32_t buildingId, int32_t nodeId) {
        // The outer map is created by the first block, so a manager that blocked nothing hands out
        // null instead of an empty map. The link checks are therefore exercised with a null
        // blacklist too.
        if (!blacklist_) {
            blacklist_ = std::make_shared<HashMap<int32_t, HashSet<int32_t>>>();
        }
        if (!blacklist_->containsKey(buildingId)) {
            blacklist_->set(buildingId, std::make_shared<HashSet<int32_t>>());
        }
        blacklist_->get(buildingId)->insert(nodeId);
    }

    std::shared_ptr<HashMap<int32_t, HashSet<int32_t>>> getInstantaneousNodeBlacklistByBuilding(
        int32_t /*propertyId*/) override {
        // Callers receive a separate map object, not blacklist_ itself, so a building first
        // blocked later does not appear in a map already handed out.
        return blacklist_ ? std::make_shared<HashMap<int32_t, HashSet<int32_t>>>(*blacklist_) : nullptr;
    }

    std::shared_ptr<std::vector<std::string>> checkRoutingNodeBlacklist(int32_t /*propertyId*/,
                                                                        int32_t buildingId,
                                                                        int32_t nodeId) override {
        // blacklist_ may still be null here. That counts as nothing blocked, so the answer is
        // null, the same as for a node that is not listed.
        if (!RoutingCommon::isBlacklisted(buildingId, nodeId, blacklist_)) {
            return nullptr;
        }
        // The vector constructor takes the count first: one element holding the text "1". The
        // tests look only at whether the result is null.
        return std::make_shared<std::vector<std::string>>(1, "1");
    }

  private:
    std::shared_ptr<HashMap<int32_t, HashSet<int32_t>>> blacklist_;
};

// The switches in RoutingCommon are static and outlive a test. Resetting them on both sides keeps
// debug logging turned on by one test from reaching another that expects silence.
class RoutingHelperTest : public ::testing::Test {
  protected:
    void SetUp() override { RoutingCommon::resetForTesting(); }
    void TearDown() override { RoutingCommon::resetForTesting(); }

    // As a base class member it is built before SetUp runs and destroyed after the members of
    // derived fixtures, so venues and buildings held there are released first.
    TestSupport::ScopedMapData mapData_;
};

TEST_F(RoutingHelperTest, BlacklistHoldsOnlyTheListedNodesOfEachBuilding) {
    FakeRoutingAlertManager alerts;
    EXPECT_EQ(alerts.getInstantaneousNodeBlacklistByBuilding(1), nullptr);
    EXPECT_FALSE(RoutingCommon::isBlacklisted(1, 10001, nullptr));

    alerts.block(1, 10001);
    // -1 is also the building id of zones outside buildings, as in the last test, and it must work
    // as a key like any other.
    alerts.block(-1, 4);
    const RoutingCommon::NodeBlacklistPtr blacklist = alerts.getInstantaneousNodeBlacklistByBuilding(1);
    EXPECT_TRUE(RoutingCommon::isBlacklisted(1, 10001, blacklist));
    // Building and node must both match: 10002 is missing from the set of building 1, while
    // building 2, asked next about a node blocked elsewhere, has no set at all.
    EXPECT_FALSE(RoutingCommon::isBlacklisted(1, 10002, blacklist));
    EXPECT_FALSE(RoutingCommon::isBlacklisted(2, 10001, blacklist));
    EXPECT_TRUE(RoutingCommon::isBlacklisted(-1, 4, blacklist));
    EXPECT_NE(alerts.checkRoutingNodeBlacklist(1, 1, 10001), nullptr);
    EXPECT_EQ(alerts.checkRoutingNodeBlacklist(1, 1, 10002), nullptr);
}

TEST_F(RoutingHelperTest, SwitchesStartWithDebugLoggingOffAndMultithreadingOn) {
    // Both switches are first moved away from their defaults, so the expectations prove that the
    // reset writes them and do not merely read startup values.
    RoutingCommon::debug_logging = true;
    RoutingCommon::multithread = false;
    RoutingCommon::resetForTesting();
    EXPECT_FALSE(RoutingCommon::debug_logging);
    EXPECT_TRUE(RoutingCommon::multithread);
}

// ---- Link validity on the standard venue

// Building 1 of the standard venue with one extra link between the room doors of floors 0 and 1, which
// shares no transition.
class ValidConnectionTest : public RoutingHelperTest {
  protected:
    static constexpr int kDoor0 = StandardVenue::b1Node(0, 7);
    static constexpr int kDoor1 = StandardVenue::b1Node(1, 7);

    void SetUp() override {
        // The override hides the base version, so without this call the switches would not be
        // reset before the test.
        RoutingHelperTest::SetUp();
        venue_ = TestSupport::standardVenue();
        // The link is entered on the floor 0 door alone, so it runs from kDoor0 to kDoor1. It has
        // to be in the venue before the install calls below pass that venue on.
        venue_->building(StandardVenue::kBuilding1).floor(0).findNode(kDoor0)->transitionLinks[kDoor1] = 4.5f;
        property_ = TestSupport::installVenueProperty(*venue_);
        building_ = TestSupport::installVenueBuilding(*venue_, StandardVenue::kBuilding1);
    }

    std::shared_ptr<Node> node(int id) const {
        // Ids below 1000 are looked up among the property's nodes and the rest in building 1:
        // node(2) asks the property, node(10011) the building. A missing node records a failure
        // but null is still returned.
        std::shared_ptr<Node> found = id < 1000 ? property_->getNode(id) : building_->getNode(id);
        EXPECT_NE(found, nullptr) << "node " << id;
        return found;
    }

    // The venue's transition with its flags changed by `edit`.
    std::shared_ptr<Transition> transition(
        int id, const std::function<void(PositioningProto::Transition&)>& edit = {}) {
        // The message is a local copy, so an edit changes the transition handed to the check and
        // leaves the venue's own one as it was for later cases.
        PositioningProto::Transition message = venue_->findTransition(id).value();
        // An entry of {} in the case table gives an empty function, and calling one would throw.
        if (edit) {
            edit(message);
        }
        return std::make_shared<Transition>(message, id);
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    std::shared_ptr<PropertyData> property_;
    std::shared_ptr<BuildingDataUI> building_;
};

// The order shows in cases that break two rules at once. With both ends blocked, the start is
// named; a restricted stairway with stairs switched off is reported as restricted, so that check
// comes before the one on stairs.
TEST_F(ValidConnectionTest, ChecksRunInOrderAndNameTheFirstReason) {
    const auto restricted = [](PositioningProto::Transition& t) { t.set_restricted(true); };
    const auto accessible = [](PositioningProto::Transition& t) { t.set_accessible(true); };
    // Each further set of options changes a single switch from the defaults, so a different
    // outcome can be traced to that switch.
    RouteOptions defaults;
    RouteOptions noStairs;
    noStairs.includeStairs = false;
    RouteOptions noEscalators;
    noEscalators.includeEscalators = false;
    RouteOptions noElevators;
    noElevators.includeElevators = false;
    RouteOptions restrictedAllowed;
    restrictedAllowed.includeRestricted = true;
    RouteOptions accessibleOnly;
    accessibleOnly.isAccessibleOnly = true;

    // Each pair below uses the same node index on floors 0 and 1, giving the two ends of one
    // stairway, elevator or escalator.
    const int stairs0 = StandardVenue::b1Node(0, 11);
    const int stairs1 = StandardVenue::b1Node(1, 11);
    const int elevator0 = StandardVenue::b1Node(0, 12);
    const int elevator1 = StandardVenue::b1Node(1, 12);
    const int escalator0 = StandardVenue::b1Node(0, 13);
    const int escalator1 = StandardVenue::b1Node(1, 13);
    const int corridor1 = StandardVenue::b1Node(0, 1);
    const int corridor2 = StandardVenue::b1Node(0, 2);
    const int corridor5 = StandardVenue::b1Node(0, 5);

    struct Case {
        const char* name;
        int from;
        int to;
        // With 0 the check receives a null transition and has to find a shared one in the cached
        // data. From stairs0 to stairs1 with stairs off, it does so and still refuses with
        // "Stairs".
        int transitionId;  // 0: none given
        std::function<void(PositioningProto::Transition&)> edit;
        RouteOptions options;
        std::vector<std::pair<int, int>> blocked;  // (building, node)
        bool expected;
        // Null does not mean accepted: a refusal for want of a link, such as corridor1 to
        // corridor5, returns false without logging a reason.
        const char* reason;  // the one logged refusal, or null for none
    };
    // Direction counts for the one-way escalator but not for the reversible stairs: escalator1 to
    // escalator0 is refused, stairs1 to stairs0 is accepted. The two doors show that a link alone
    // is not enough across floors, since kDoor0 to kDoor1 is refused for lack of a shared
    // transition.
    const Case cases[] = {
        {"blocked start before blocked end",
         corridor1,
         corridor2,
         0,
         {},
         defaults,
         {{1, corridor1}, {1, corridor2}},
         false,
         "Blacklisted Start Node"},
        {"blocked end with a free start",
         corridor1,
         corridor2,
         0,
         {},
         defaults,
         {{1, corridor2}},
         false,
         "Blacklisted End Node"},
        {"blocked node of another building",
         corridor1,
         corridor2,
         0,
         {},
         defaults,
         {{2, corridor2}},
         true,
         nullptr},
        {"restricted stairway",
         stairs0,
         stairs1,
         StandardVenue::kB1StairsUp0,
         restricted,
         noStairs,
         {},
         false,
         "Restricted Entrance"},
        {"restricted stairway allowed",
         stairs0,
         stairs1,
         StandardVenue::kB1StairsUp0,
         restricted,
         restrictedAllowed,
         {},
         true,
         nullptr},
        {"against a one-way escalator",
         escalator1,
         escalator0,
         StandardVenue::kB1EscalatorUp0,
         {},
         defaults,
         {},
         false,
         "Invalid Nodes"},
        {"along the escalator",
         escalator0,
         escalator1,
         StandardVenue::kB1EscalatorUp0,
         {},
         defaults,
         {},
         true,
         nullptr},
        {"against reversible stairs",
         stairs1,
         stairs0,
         StandardVenue::kB1StairsUp0,
         {},
         defaults,
         {},
         true,
         nullptr},
        {"transition of other nodes",
         corridor1,
         corridor2,
         StandardVenue::kB1StairsUp0,
         {},
         defaults,
         {},
         false,
         "Invalid Nodes"},
        {"inaccessible stairs",
         stairs0,
         stairs1,
         StandardVenue::kB1StairsUp0,
         {},
         accessibleOnly,
         {},
         false,
         "Inaccessible"},
        {"accessible stairs",
         stairs0,
         stairs1,
         StandardVenue::kB1StairsUp0,
         accessible,
         accessibleOnly,
         {},
         true,
         nullptr},
        {"stairs off", stairs0, stairs1, StandardVenue::kB1StairsUp0, {}, noStairs, {}, false, "Stairs"},
        {"escalators off",
         escalator0,
         escalator1,
         StandardVenue::kB1EscalatorUp0,
         {},
         noEscalators,
         {},
         false,
         "Escalator"},
        {"elevators off",
         elevator0,
         elevator1,
         StandardVenue::kB1ElevatorUp0,
         {},
         noElevators,
         {},
         false,
         "Elevator"},
        {"elevator with stairs off",
         elevator0,
         elevator1,
         StandardVenue::kB1ElevatorUp0,
         {},
         noStairs,
         {},
         true,
         nullptr},
        {"shared transition found in the cached data",
         stairs0,
         stairs1,
         0,
         {},
         noStairs,
         {},
         false,
         "Stairs"},
        {"linked corridor nodes of one floor", corridor1, corridor2, 0, {}, defaults, {}, true, nullptr},
        {"nodes that are not linked", corridor1, corridor5, 0, {}, defaults, {}, false, nullptr},
        {"linked nodes on two floors without a shared transition",
         kDoor0,
         kDoor1,
         0,
         {},
         defaults,
         {},
         false,
         nullptr},
        {"linked property nodes", 1, 2, 0, {}, defaults, {}, true, nullptr},
        {"unlinked property nodes", 1, 3, 0, {}, defaults, {}, false, nullptr},
    };
    // Reasons are logged only with this switch on. TearDown puts it back.
    RoutingCommon::debug_logging = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager per case keeps blocked nodes from carrying over into the next one.
        FakeRoutingAlertManager alerts;
        for (const auto& [buildingId, nodeId] : c.blocked) {
            alerts.block(buildingId, nodeId);
        }
        const std::shared_ptr<Transition> given =
            c.transitionId == 0 ? nullptr : transition(c.transitionId, c.edit);
        const std::shared_ptr<Node> from = node(c.from);
        const std::shared_ptr<Node> to = node(c.to);
        // node() only records a failure, so the test must stop here before a null pointer is
        // dereferenced below.
        ASSERT_TRUE(from && to);

        // The capture encloses just the one call, so the counts below cover its output alone. It
        // must be ended by GetCapturedStdout before the next case, as GoogleTest allows one stdout
        // capture at a time.
        testing::internal::CaptureStdout();
        const bool valid = RoutingHelper::validConnection(*from, *to, c.options, given,
                                                          alerts.getInstantaneousNodeBlacklistByBuilding(1));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(valid, c.expected);
        // A count of exactly one also proves that checking stops at the first reason; two blocked
        // ends must not give two lines.
        EXPECT_EQ(TestSupport::countOf(log, "Invalid Connection"), c.reason ? 1u : 0u) << log;
        if (c.reason) {
            // The reason must stand directly before the common text, for example "Stairs Invalid
            // Connection (RoutingHelper:". The guard above matters because a std::string cannot be
            // built from a null pointer.
            EXPECT_EQ(
                TestSupport::countOf(log, std::string(c.reason) + " Invalid Connection (RoutingHelper:"), 1u)
                << log;
        }
        // The building search's form, with the building's transitions looked up once, agrees.
        if (given == nullptr) {
            // This form has no parameter for a single transition, hence the condition. It takes a
            // raw pointer to the looked-up transitions, and a temporary owner lives until the full
            // expression ends, so the pointer holds for the call.
            EXPECT_EQ(RoutingHelper::validBuildingConnection(
                          *from, *to, c.options,
                          RoutingHelper::getCachedBuildingTransitions(from->getBuildingId()).get(),
                          alerts.getInstantaneousNodeBlacklistByBuilding(1)),
                      c.expected);
        }
    }
}

// This repeats the "stairs off" case with the switch at its default: the answer is still false,
// but nothing is printed.
TEST_F(ValidConnectionTest, RefusalsAreSilentWithoutTheDebugSwitch) {
    RouteOptions noStairs;
    noStairs.includeStairs = false;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(RoutingHelper::validConnection(*node(StandardVenue::b1Node(0, 11)),
                                                *node(StandardVenue::b1Node(1, 11)), noStairs,
                                                transition(StandardVenue::kB1StairsUp0), nullptr));
    EXPECT_EQ(TestSupport::countOf(testing::internal::GetCapturedStdout(), "Invalid Connection"), 0u);
}

TEST_F(ValidConnectionTest, WithoutCachedDataAFloorChangeIsRefusedAndOneFloorIsAccepted) {
    const std::shared_ptr<Node> stairs0 = node(StandardVenue::b1Node(0, 11));
    const std::shared_ptr<Node> stairs1 = node(StandardVenue::b1Node(1, 11));
    const std::shared_ptr<Node> corridor1 = node(StandardVenue::b1Node(0, 1));
    const std::shared_ptr<Node> corridor2 = node(StandardVenue::b1Node(0, 2));
    const std::shared_ptr<Node> outside1 = node(1);
    const std::shared_ptr<Node> outside2 = node(2);
    const RouteOptions options;
    // This baseline shows that the floor change is valid while data is installed, so the refusal
    // after the reset can only come from the missing data.
    ASSERT_TRUE(RoutingHelper::validConnection(*stairs0, *stairs1, options, nullptr, nullptr));

    // The nodes stay alive with the data held here; the manager's memory is emptied.
    TestSupport::resetMapData();
    // The node objects still hold their links, but no shared transition can be looked up any more,
    // which a change of floor requires.
    EXPECT_FALSE(RoutingHelper::validConnection(*stairs0, *stairs1, options, nullptr, nullptr));
    EXPECT_TRUE(RoutingHelper::validConnection(*corridor1, *corridor2, options, nullptr, nullptr));
    // The same pair is accepted in the table above while the property is installed. The leniency
    // towards one floor thus covers nodes within a building, not those outside.
    EXPECT_FALSE(RoutingHelper::validConnection(*outside1, *outside2, options, nullptr, nullptr));
}

// ---- Nearest node

// A one-floor building 3 whose room holds a point walled in on every side, and a second walled point on the
// open floor outside any entity:
//   corridor (0,8)-(40,12), nodes 30001 (5,10), 30002 (20,10), 30003 (35,10);
//   room (0,0)-(20,8) with its door node 30004 at (10,8); walls around (10,4) and around (30,22).
class NearestNodeTest : public RoutingHelperTest {
  protected:
    static constexpr int kBuilding = 3;
    // This is the floor id that zones carry, not the index 0 given to the builder.
    static constexpr int kFloor = 30;

    void SetUp() override {
        RoutingHelperTest::SetUp();
        venue_ = std::make_unique<TestSupport::VenueBuilder>(1);
        venue_->name("Walled").origin({0.0, 0.0}).boundary(rect(0.0, 0.0, 60.0, 40.0));
        TestSupport::BuildingBuilder& b = venue_->building(kBuilding);
        b.name("Vault")
            .outline(rect(0.0, 0.0, 40.0, 30.0))
            .origin({0.0, 0.0})
            .hexGrid(0.5, 3)
            .defaultFloor(0);
        venue_->outdoorPathway(rect(40.0, 0.0, 60.0, 4.0), {{45.0, 2.0}, {55.0, 2.0}}, "Path");
        TestSupport::FloorBuilder& f = b.floor(0);
        // The corridor comes before the room because node ids follow the order of creation: its
        // points become 30001 to 30003, which the cases name literally, and the door gets 30004.
        f.pathway(rect(0.0, 8.0, 40.0, 12.0), {{5.0, 10.0}, {20.0, 10.0}, {35.0, 10.0}}, "Corridor");
        f.room(rect(0.0, 0.0, 20.0, 8.0), "Vault room", XY{10.0, 8.0});
        // Read directly after the room is added, while its door is still the newest node.
        door_ = f.lastNodeId();
        walls(f, 10.0, 4.0);
        walls(f, 30.0, 22.0);
        TestSupport::installVenueBuilding(*venue_, kBuilding);
    }

    // Four walls of a 4 m square around (x, y).
    static void walls(TestSupport::FloorBuilder& f, double x, double y) {
        // Each wall starts where the last one ended, so the ring has no gap. Around (10,4) the
        // corners are (8,2), (12,2), (12,6) and (8,6); the side at y = 6 cuts the view to the door
        // at (10,8).
        f.wall({x - 2, y - 2}, {x + 2, y - 2})
            .wall({x + 2, y - 2}, {x + 2, y + 2})
            .wall({x + 2, y + 2}, {x - 2, y + 2})
            .wall({x - 2, y + 2}, {x - 2, y - 2});
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    int door_ = 0;
};

TEST_F(NearestNodeTest, PrefersLineOfSightAndFallsBackOnlyInsideRoutableEntities) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double x;
        double y;
        bool requireLineOfSight;
        int expected;  // 0: null
    };
    // From (21,10.5) node 30002 is about 1.1 m away. From (10,4) the door is 4 m away and 30001
    // about 7.8 m, so the door wins though no node is visible. From (30,22) node 30003 is 13 m
    // away and 30002 about 15.6 m, but it is returned only when sight is not required, as no
    // routable entity surrounds the point.
    const Case cases[] = {
        {"corridor point sees its nearest node", 21.0, 10.5, true, 30002},
        {"corridor point without the line-of-sight requirement", 21.0, 10.5, false, 30002},
        {"walled in inside a routable room: the nearest node looked at", 10.0, 4.0, true, door_},
        {"walled in inside a routable room, no requirement", 10.0, 4.0, false, door_},
        {"walled in outside any routable entity", 30.0, 22.0, true, 0},
        {"walled in outside any routable entity, no requirement: the floor's nearest", 30.0, 22.0, false,
         30003},
        {"not a number", nan, 10.0, false, 0},
        {"infinite", 10.0, std::numeric_limits<double>::infinity(), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The not-a-number case drops the line-of-sight requirement on purpose: a finite point on
        // this floor would then still get a node, so null shows that the coordinate itself is
        // rejected.
        const MercatorZone zone(1, kBuilding, kFloor, c.x, c.y);
        const std::shared_ptr<Node> found = RoutingHelper::getNearestNode(zone, c.requireLineOfSight);
        if (c.expected == 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->getNodeId(), c.expected);
        }
    }
}

TEST_F(NearestNodeTest, ANodeOfAnotherFloorIsNeverChosen) {
    // The coordinates are those of the corridor case that finds 30002. Only the floor id differs,
    // so a null result comes from the floor, even where sight is not required.
    const MercatorZone otherFloor(1, kBuilding, kFloor + 1, 21.0, 10.5);
    EXPECT_EQ(RoutingHelper::getNearestNode(otherFloor, true), nullptr);
    EXPECT_EQ(RoutingHelper::getNearestNode(otherFloor, false), nullptr);
}

TEST_F(RoutingHelperTest, OutsideBuildingsTheNearestPropertyNodeNearbyElseOfAll) {
    const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    TestSupport::installVenueProperty(*venue);
    struct Case {
        const char* name;
        double x;
        double y;
        int expected;  // 0: null
    };
    // The third point lies far outside the venue, so no node is nearby and the search has to widen
    // to the whole property, where node 1 is the nearest.
    const Case cases[] = {
        {"near the south sidewalk", 54.0, 6.0, 2},
        {"near the west entrance", 8.0, 24.0, StandardVenue::kOutsideB1Node},
        {"far from every node", -200.0, -200.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings must agree here: outside buildings, requiring line of sight changes none
        // of these answers.
        for (const bool requireLineOfSight : {true, false}) {
            const std::shared_ptr<Node> found =
                RoutingHelper::getNearestNode(MercatorZone(1, -1, -1, c.x, c.y), requireLineOfSight);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->getNodeId(), c.expected);
        }
    }
    // The same point gave node 2 for property 1. Asking for property 2, which was not installed,
    // must give null instead of a node of another property.
    EXPECT_EQ(RoutingHelper::getNearestNode(MercatorZone(2, -1, -1, 54.0, 6.0), false), nullptr);
}

}  // namespace
}  // namespace VelnoraCpp
