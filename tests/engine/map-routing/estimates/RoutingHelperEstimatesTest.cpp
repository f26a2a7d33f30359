// Distance-and-time estimates, straight-line estimates between places, the waypoint tests and the
// segment-splitting transition test of the routing helper, over the standard venue.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/EntityZone.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/BuildingRouting.h"
#include "engine/map-routing/PropertyRouting.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/map-routing/models/RouteSegmentType.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/helpers/MathCalc.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/RoutingVenueNodes.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

// Pins exact figures for distance and time estimates, computed by hand from the venue's
// coordinates or by the searches the helper relies on. The estimate fixtures share one base, which
// undoes the process-wide state that some tests change through the map-to-real scale. Each derived
// fixture adds its own part of the venue: building 1 with its parameters, both buildings, or the
// property alone. What is installed decides several answers, so a test that installs a building
// midway depends on the order of its checks. Distance maps are passed in by the tests, and lengths
// stored in them can change a later result.
constexpr int kP = StandardVenue::kPropertyId;
constexpr int kB1 = StandardVenue::kBuilding1;
constexpr int kB2 = StandardVenue::kBuilding2;
constexpr float kMinutesPerSecond = 1.0f / 60.0f;

// Base for the tests that write the static scale in Current. A test that sets the scale should
// derive from this fixture, or its value carries over into whichever test runs next in the
// process.
class EstimatesTest : public TestSupport::MapDataFixture {
  protected:
    void TearDown() override {
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }
};

TEST_F(EstimatesTest, DistanceEstimatesWalkAtOneMetrePerSecond) {
    // With this scale 100 map metres are 80 real metres, so a missing or doubled conversion shows
    // up as 100 or 64.
    Current::map_to_real_scf = 0.8f;
    struct Case {
        const char* what;
        float distance;
        bool isMapDistance;
        float metres;
        double minutes;
    };
    const Case cases[] = {
        {"real metres are kept", 100.0f, false, 100.0f, 100.0f * kMinutesPerSecond},
        {"map metres are converted", 100.0f, true, 80.0f, 80.0f * kMinutesPerSecond},
        {"nothing", 0.0f, true, 0.0f, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<DistanceTime> estimate =
            RoutingHelper::requestEstimate(c.distance, c.isMapDistance);
        ASSERT_NE(estimate, nullptr);
        EXPECT_EQ(estimate->getDistanceInMeters(), c.metres);
        EXPECT_EQ(estimate->getTimeInMinutes(), c.minutes);
    }
    // The literals do not go through kMinutesPerSecond, so an error in that constant cannot hide
    // on both sides: 100 / 60 = 1.667 and 80 / 60 = 1.333, each within 0.005 of the rounded
    // figure.
    EXPECT_NEAR(RoutingHelper::requestEstimate(100.0f, false)->getTimeInMinutes(), 1.67, 0.005);
    EXPECT_NEAR(RoutingHelper::requestEstimate(100.0f, true)->getTimeInMinutes(), 1.33, 0.005);
    // The real-metre form never converts.
    EXPECT_EQ(RoutingCommon::estimateDistanceTime(100.0f)->getDistanceInMeters(), 100.0f);
}

// Installs building 1 alone. Building 2 stays out of memory on purpose, because two of the
// expectations below depend on it being absent.
class SimplifiedEstimateTest : public EstimatesTest {
  protected:
    void SetUp() override {
        EstimatesTest::SetUp();
        venue_ = TestSupport::standardVenue();
        // Building 1 in memory with its routing parameters, building 2 not.
        const std::shared_ptr<TestSupport::TestBuildingDataUI> building =
            TestSupport::installVenueBuilding(*venue_, kB1);
        // A fatal failure here ends SetUp early, and GoogleTest then skips the test body, so no
        // test runs against a building that was not installed.
        ASSERT_NE(building, nullptr);
        // The parameters are attached separately from the installation. They carry the floor
        // penalty that the estimate between floors 0 and 2 adds.
        building->setBuildingParams(std::make_shared<BuildingParams>(venue_->buildingParams(kB1)));
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
};

TEST_F(SimplifiedEstimateTest, StraightLineEstimatesBetweenPlaces) {
    Current::map_to_real_scf = 0.8f;
    // Points 10 map metres apart: a walk of 10 x sqrt(2) map metres.
    const float walk = std::sqrt(10.0f * 10.0f / 2.0f) * 2.0f;
    const MercatorZone b1f0(kP, kB1, StandardVenue::kB1Floor0, 20.0, 25.0);
    struct Case {
        const char* what;
        MercatorZone to;
        bool present;
        float metres;
    };
    // The order of conversion and penalty matters in the two-floor case: 2 x 20 + 0.8 x 14.14 =
    // 51.31, whereas converting the penalty as well would give 43.31. Building 2 still gets a
    // plain walk although it is not in memory.
    const Case cases[] = {
        {"same floor", MercatorZone(kP, kB1, StandardVenue::kB1Floor0, 30.0, 25.0), true, 0.8f * walk},
        {"another building, not in memory", MercatorZone(kP, kB2, StandardVenue::kB2Floor0, 20.0, 35.0), true,
         0.8f * walk},
        {"outdoors", MercatorZone(kP, -1, -1, 30.0, 25.0), true, 0.8f * walk},
        // Floors 0 and 2: the building's floor penalty of 20 real metres per floor, added after the
        // conversion.
        {"two floors up", MercatorZone(kP, kB1, StandardVenue::kB1Floor2, 30.0, 25.0), true,
         2.0f * 20.0f + 0.8f * walk},
        {"a floor the building does not list", MercatorZone(kP, kB1, 19, 30.0, 25.0), false, 0.0f},
        {"another property", MercatorZone(kP + 1, kB1, StandardVenue::kB1Floor0, 30.0, 25.0), false, 0.0f},
        {"a point that is not a number",
         MercatorZone(kP, kB1, StandardVenue::kB1Floor0, std::numeric_limits<double>::quiet_NaN(), 25.0),
         false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<DistanceTime> estimate = RoutingHelper::requestSimplifiedEstimate(b1f0, c.to);
        // A missing estimate is a null pointer, not a zero distance, so these cases have to leave
        // the loop before the pointer is read.
        if (!c.present) {
            EXPECT_EQ(estimate, nullptr);
            continue;
        }
        ASSERT_NE(estimate, nullptr);
        EXPECT_FLOAT_EQ(estimate->getDistanceInMeters(), c.metres);
        // The time is a double but the expected product is a float, so it is narrowed first and
        // compared within a few units in the last place.
        EXPECT_FLOAT_EQ(static_cast<float>(estimate->getTimeInMinutes()), c.metres * kMinutesPerSecond);
    }
}

// The points are 10 map metres apart and would give an ordinary walk on one floor. Between two
// floors of a building that is not in memory the result is null rather than a walk without its
// penalty.
TEST_F(SimplifiedEstimateTest, FloorsOfABuildingNotInMemoryGiveNoEstimate) {
    const MercatorZone from(kP, kB2, StandardVenue::kB2Floor0, 70.0, 20.0);
    const MercatorZone to(kP, kB2, StandardVenue::kB2Floor1, 80.0, 20.0);
    EXPECT_EQ(RoutingHelper::requestSimplifiedEstimate(from, to), nullptr);
}

TEST_F(SimplifiedEstimateTest, ARouteEstimateSumsItsSegments) {
    Current::map_to_real_scf = 0.8f;
    // Building 1's floor-0 corridor, (12,25) to (48,25) through nodes 1 to 5: one straight segment of 36
    // map metres, whose key-point estimates add up to 36 x 0.8 real metres.
    std::vector<int32_t> corridor;
    // Node numbers within a floor start at 1, and the order of the ids is the order of travel.
    for (int k = 1; k <= 5; ++k) corridor.push_back(StandardVenue::b1Node(0, k));
    const Route route(corridor, kB1, kP, false);
    ASSERT_TRUE(route.isSuccessful());
    // The expected length assumes one unbroken segment, so this is checked before the sum is
    // looked at.
    ASSERT_EQ(route.getSegments().size(), 1u);
    const std::shared_ptr<DistanceTime> estimate = RoutingHelper::requestEstimate(route);
    ASSERT_NE(estimate, nullptr);
    // Lengths along a route are taken as they are, without the right-angle detour of the
    // straight-line estimates: 36 x 0.8 = 28.8 real metres, which is 0.48 minutes.
    EXPECT_FLOAT_EQ(estimate->getDistanceInMeters(), 36.0f * 0.8f);
    EXPECT_NEAR(estimate->getTimeInMinutes(), 36.0 * 0.8 / 60.0, 1e-6);

    // Null segments and segments without an estimate add nothing.
    const Route empty({nullptr, std::make_shared<RouteSegment>(RouteSegmentType::BUILDING_SEGMENT)}, true,
                      false);
    EXPECT_EQ(RoutingCommon::estimateDistanceTime(empty)->getDistanceInMeters(), 0.0f);
    EXPECT_EQ(RoutingCommon::estimateDistanceTime(empty)->getTimeInMinutes(), 0.0);

    // A start and a destination given absurdly far off (a host's bad coordinates) make stretches of
    // finite length whose sum is past the float range: the estimate is the largest distance, not infinity.
    Route far(corridor, kB1, kP, false);
    // The size of these coordinates is chosen with care. The stretch to the start is about 1.7e38
    // and the one to the destination about 2.3e38 x sqrt(2) = 3.25e38, each below the float limit
    // of about 3.4e38. Even scaled by 0.8 they add up to about 3.96e38, which is past it. Larger
    // coordinates would make a single stretch infinite and test something else.
    const MercatorZone farStart(kP, kB1, StandardVenue::kB1Floor0, 1.7e38, 25.0);
    const MercatorZone farEnd(kP, kB1, StandardVenue::kB1Floor0, 2.3e38, -2.3e38);
    far.setStartWaypoint(Waypoint::Builder().addLocation(&farStart, "far start").build());
    far.setDestinationWaypoint(Waypoint::Builder().addLocation(&farEnd, "far end").build());
    const std::shared_ptr<DistanceTime> farEstimate = RoutingHelper::requestEstimate(far);
    ASSERT_NE(farEstimate, nullptr);
    // Exact equality is meant: the sum stops at the largest float instead of merely staying
    // finite.
    EXPECT_EQ(farEstimate->getDistanceInMeters(), std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isfinite(farEstimate->getTimeInMinutes()));
}

// Sums of estimates: finite parts give a finite sum, saturated at the float range; a part that is not a
// number or infinite passes on as such.
TEST(DistanceTimeTest, SumsOfFiniteDistancesStayFinite) {
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Saturation applies where finite parts overflow: 3e38 + 1e38 would be 4e38 and becomes the
    // largest float, with the sign kept for negative sums. An infinite part is not clamped, so a
    // bad input stays visible in the total.
    const struct {
        float a;
        float b;
        float sum;
    } cases[] = {
        {1.5f, 2.25f, 3.75f}, {0.1f, 0.2f, 0.1f + 0.2f}, {kMax, kMax, kMax}, {-kMax, -kMax, -kMax},
        {kMax, -kMax, 0.0f},  {3e38f, 1e38f, kMax},      {kInf, 1.0f, kInf}, {1.0f, -kInf, -kInf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " + " + std::to_string(c.b));
        // The times 1 and 2 are the same in each case, so the total of 3 shows that clamping or an
        // infinite distance leaves the time sum alone.
        DistanceTime total(c.a, 1.0);
        total.add(DistanceTime(c.b, 2.0));
        EXPECT_EQ(total.getDistanceInMeters(), c.sum);
        EXPECT_EQ(total.getTimeInMinutes(), 3.0);
    }
    DistanceTime nan(std::numeric_limits<float>::quiet_NaN(), 0.0);
    nan.add(DistanceTime(1.0f, 0.0));
    // NaN compares unequal to itself, so this case cannot join the table above with its equality
    // check.
    EXPECT_TRUE(std::isnan(nan.getDistanceInMeters()));
}

// Uses the plain base fixture because the venue has to be altered before building 1 is installed.
TEST_F(EstimatesTest, FloorsApartAddTheFloorPenaltyEach) {
    Current::map_to_real_scf = 0.8f;
    // Building 1 with a fourth floor, number 3: three floors above the ground floor.
    const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    // The new floor is addressed below by floor id 13, while its number is 3. The penalty follows
    // the difference in floor numbers, 3 - 0, and ids are used to name the place.
    venue->building(kB1).floor(3).pathway(TestSupport::rect(10.0, 22.0, 50.0, 28.0), {{12.0, 25.0}});
    const std::shared_ptr<TestSupport::TestBuildingDataUI> building =
        TestSupport::installVenueBuilding(*venue, kB1);
    ASSERT_NE(building, nullptr);
    building->setBuildingParams(std::make_shared<BuildingParams>(venue->buildingParams(kB1)));
    // Read from the venue, so the expected value follows a change to the venue's penalty. At 20
    // metres per floor the estimate is 3 x 20 + 0.8 x 14.14 = 71.31.
    const float penalty = venue->buildingParams(kB1).routingparams().routingfloordistancepenaltymeters();

    const float walk = std::sqrt(10.0f * 10.0f / 2.0f) * 2.0f;
    const MercatorZone ground(kP, kB1, StandardVenue::kB1Floor0, 20.0, 25.0);
    const std::shared_ptr<DistanceTime> threeUp =
        RoutingHelper::requestSimplifiedEstimate(ground, MercatorZone(kP, kB1, 13, 30.0, 25.0));
    ASSERT_NE(threeUp, nullptr);
    EXPECT_FLOAT_EQ(threeUp->getDistanceInMeters(), 3.0f * penalty + 0.8f * walk);
    // Floor id 14 is not one of the building's floors.
    EXPECT_EQ(RoutingHelper::requestSimplifiedEstimate(ground, MercatorZone(kP, kB1, 14, 30.0, 25.0)),
              nullptr);
    // The unlisted floor is tried as the start too, since each end has to be resolved to a floor
    // of the building.
    EXPECT_EQ(RoutingHelper::requestSimplifiedEstimate(MercatorZone(kP, kB1, 14, 30.0, 25.0), ground),
              nullptr);
}

// ---- Route lengths and estimates along routes, with both buildings of the standard venue installed.

class RouteLengthTest : public EstimatesTest {
  protected:
    // Both buildings are needed here because the paths and searches below cross from one to the
    // other.
    void SetUp() override {
        EstimatesTest::SetUp();
        venue_ = TestSupport::installStandardRoutingVenue();
    }

    // Looks up a node the installed venue holds. The check is a non-fatal one because GoogleTest's
    // ASSERT macros cannot be used in a function that returns a value, so an unknown id is
    // reported and null is returned.
    std::shared_ptr<Node> node(int id) const {
        std::shared_ptr<Node> found = TestSupport::heldVenueNode(kP, id);
        EXPECT_NE(found, nullptr) << "node " << id;
        return found;
    }
    // Builds a node path from ids in travel order. Id 0 is reserved for a deliberate null entry
    // and skips the lookup, which would otherwise record a failure.
    std::vector<std::shared_ptr<Node>> path(const std::vector<int>& ids) const {
        std::vector<std::shared_ptr<Node>> nodes;
        for (const int id : ids) nodes.push_back(id == 0 ? nullptr : node(id));
        return nodes;
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
};

TEST_F(RouteLengthTest, APathAcrossBuildingsAddsLinksWithinAndStraightLinesThroughEntrances) {
    const int a1 = StandardVenue::b1Node(0, 1);     // (12,25)
    const int a2 = StandardVenue::kB1EntranceNode;  // (10.5,25)
    const int p1 = StandardVenue::kOutsideB1Node;   // (7,25)
    const int p2 = 1;                               // (7,5)
    const int b1 = StandardVenue::kB2EntranceNode;  // (89.5,20)
    // This request names no building, as the path spans several; the building link below needs its
    // own request that names building 1.
    const InitRouteRequest request(kP, -1, RouteOptions());
    MapDataManager* manager = MapDataManager::getInstance();

    ThreadSafeDistanceMaps maps;
    const float buildingLink = BuildingRouting(manager).distanceBuildingAndUpdateMap(
        -1, a1, a2, InitRouteRequest(kP, kB1, RouteOptions()), maps);
    const float propertyLink = PropertyRouting(manager).distanceProperty(p1, p2, request);
    // The path falls into three runs: a1-a2 in building 1, p1-p2 on the property, and b1 alone in
    // building 2. Links inside a run come from that level's routing, and the two gaps between runs
    // are straight lines. The parts are 1.5 + 3.5 + 20 + 83.85 = 108.85 map metres.
    const float expected = buildingLink + MathCalc::distance(*node(a2), *node(p1)) + propertyLink +
                           MathCalc::distance(*node(p2), *node(b1));
    EXPECT_FLOAT_EQ(RoutingHelper::routeDistance(path({a1, a2, p1, p2, b1}), request, maps), expected);
    // The same figures from the venue's geometry: 1.5 + 3.5 + 20 + the line from (7,5) to (89.5,20).
    EXPECT_NEAR(expected, 1.5f + 3.5f + 20.0f + std::hypot(82.5f, 15.0f), 1e-3f);

    const auto corridor = [](int k) { return StandardVenue::b1Node(0, k); };
    struct Case {
        const char* what;
        std::vector<int> path;
        float length;
    };
    // In the null-node case the total is the 10 metres between nodes 2 and 3. The 8 metres from
    // node 1 to node 2 are not bridged over the gap, which would have given 18.
    const Case cases[] = {
        {"fewer than two nodes", {a1}, 0.0f},
        {"no nodes", {}, 0.0f},
        // Corridor nodes 1 to 4 lie 8 and 10 map metres apart.
        {"links of one run", {corridor(1), corridor(2), corridor(3), corridor(4)}, 28.0f},
        // A null node ends the run and its two links count for nothing.
        {"a null node", {corridor(1), 0, corridor(2), corridor(3)}, 10.0f},
        {"only null nodes", {0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New maps for each case, because a length left by an earlier one could stand in for links
        // that this case should measure.
        ThreadSafeDistanceMaps fresh;
        EXPECT_FLOAT_EQ(RoutingHelper::routeDistance(path(c.path), request, fresh), c.length);
    }

    // A whole-run length stored by a search stands for the rest of the run, from the run's second node.
    ThreadSafeDistanceMaps stored;
    // The value 100 is deliberately far from the true 20 metres between these nodes, so the result
    // tells which was used: 8 for the first link plus the stored 100 gives 108, against 28 when
    // each link is measured.
    stored.addToBuilding(kB1, corridor(2), corridor(4), 100.0f);
    EXPECT_FLOAT_EQ(RoutingHelper::routeDistance(path({corridor(1), corridor(2), corridor(3), corridor(4)}),
                                                 request, stored),
                    8.0f + 100.0f);
    // One stored from the run's first node is not consulted.
    ThreadSafeDistanceMaps fromFirst;
    // Covers the whole run from its first node, and the total stays at the measured 8 + 10 + 10 =
    // 28.
    fromFirst.addToBuilding(kB1, corridor(1), corridor(4), 100.0f);
    EXPECT_FLOAT_EQ(RoutingHelper::routeDistance(path({corridor(1), corridor(2), corridor(3), corridor(4)}),
                                                 request, fromFirst),
                    28.0f);
}

TEST_F(RouteLengthTest, RouteEstimatesFollowTheSearchesUnderTheOptions) {
    // This place lies exactly on corridor node 1, so its estimate can be compared with a search
    // that starts at that node.
    const MercatorZone b1Ground(kP, kB1, StandardVenue::kB1Floor0, 12.0, 25.0);
    const MercatorZone b1Top(kP, kB1, StandardVenue::kB1Floor2, 33.0, 34.0);
    const MercatorZone b2Ground(kP, kB2, StandardVenue::kB2Floor0, 62.0, 20.0);
    const MercatorZone b2Upstairs(kP, kB2, StandardVenue::kB2Floor1, 62.0, 20.0);
    RouteOptions noStairs;
    noStairs.includeStairs = false;
    MapDataManager* manager = MapDataManager::getInstance();

    {
        SCOPED_TRACE("within one building: the building search's length");
        ThreadSafeDistanceMaps maps;
        const InitRouteRequest own(kP, kB1, RouteOptions());
        const BuildingRouting search(manager);
        const std::vector<int32_t> ids = search.getAStarRouteBuilding(
            StandardVenue::b1Node(0, 1), StandardVenue::b1Node(2, 6), own, maps, nullptr);
        // A route of more than two nodes guards the comparison below against passing on an empty
        // or trivial path.
        ASSERT_GT(ids.size(), 2u);
        // Search, length and estimate share one set of maps, so the estimate is compared under the
        // same stored distances.
        const float length = search.routeDistanceBuilding(ids, own, maps);
        const std::shared_ptr<DistanceTime> estimate =
            RoutingHelper::requestEstimate(b1Ground, b1Top, RouteOptions(), maps);
        ASSERT_NE(estimate, nullptr);
        EXPECT_FLOAT_EQ(estimate->getDistanceInMeters(), length);
        EXPECT_NEAR(estimate->getTimeInMinutes(), length / 60.0, 1e-4);
    }
    {
        SCOPED_TRACE("between buildings: the dispatched route's length");
        ThreadSafeDistanceMaps maps;
        const std::shared_ptr<DistanceTime> estimate =
            RoutingHelper::requestEstimate(b1Ground, b2Ground, RouteOptions(), maps);
        ASSERT_NE(estimate, nullptr);
        const InitRouteRequest request(kP, kB1, RouteOptions());
        // The expected route is searched with the same options and maps as the estimate, and its
        // length is taken by the helper's own routeDistance. The comparison therefore shows that
        // the two agree, not that the figure itself is right.
        const std::vector<std::shared_ptr<Node>> route = RoutingHelper::getAStarRoute(
            *node(StandardVenue::b1Node(0, 1)), *node(StandardVenue::b2Node(0, 1)), request, maps, nullptr);
        ASSERT_FALSE(route.empty());
        EXPECT_FLOAT_EQ(estimate->getDistanceInMeters(), RoutingHelper::routeDistance(route, request, maps));
        // An independent lower bound. The two places are about 50.2 map metres apart in a straight
        // line, so an estimate that ignored the way around through the entrances would fail here.
        EXPECT_GT(estimate->getDistanceInMeters(), 80.0f);
    }
    {
        SCOPED_TRACE("the same node for both places");
        ThreadSafeDistanceMaps maps;
        const std::shared_ptr<DistanceTime> estimate =
            RoutingHelper::requestEstimate(b1Ground, b1Ground, RouteOptions(), maps);
        // Being already there is a valid answer of zero metres, distinct from the null that means
        // no route.
        ASSERT_NE(estimate, nullptr);
        EXPECT_EQ(estimate->getDistanceInMeters(), 0.0f);
    }
    struct Case {
        const char* what;
        MercatorZone from;
        MercatorZone to;
        RouteOptions options;
    };
    // Each case yields null for a different reason: options that rule out the sole connection,
    // ends in different properties, a property without data, and a coordinate that cannot be
    // placed.
    const Case none[] = {
        // Building 2's floors are joined by its staircase alone.
        {"stairs excluded, only stairs between the floors", b2Ground, b2Upstairs, noStairs},
        {"another property", b1Ground, MercatorZone(kP + 1, kB1, StandardVenue::kB1Floor0, 12.0, 25.0),
         RouteOptions()},
        {"a property without information", MercatorZone(kP + 4, -1, -1, 12.0, 25.0),
         MercatorZone(kP + 4, -1, -1, 20.0, 25.0), RouteOptions()},
        {"a place that is not a number",
         MercatorZone(kP, kB1, StandardVenue::kB1Floor0, std::numeric_limits<double>::quiet_NaN(), 25.0),
         b1Top, RouteOptions()},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.what);
        ThreadSafeDistanceMaps maps;
        EXPECT_EQ(RoutingHelper::requestEstimate(c.from, c.to, c.options, maps), nullptr);
    }
    ThreadSafeDistanceMaps maps;
    // The same two places with stairs allowed do get an estimate, so the null in the first case
    // above comes from the option and not from a gap in the venue.
    EXPECT_NE(RoutingHelper::requestEstimate(b2Ground, b2Upstairs, RouteOptions(), maps), nullptr);
}

// ---- Waypoint tests.

std::shared_ptr<Waypoint> locations(const std::vector<MercatorZone>& zones) {
    Waypoint::Builder builder;
    for (const MercatorZone& zone : zones) builder.addLocation(&zone, "stop");
    return builder.build();
}

// Builds a waypoint from entities that share one building and floor. Passing -1 for both names
// property-level entities, as the kiosk test does. An id may be repeated or unknown to the venue,
// and the tests use both.
std::shared_ptr<Waypoint> entities(const std::vector<int>& entityIds, int buildingId, int floorId) {
    EntityWaypoint::Builder builder;
    for (const int id : entityIds) builder.add(kP, buildingId, floorId, id, "stop");
    return builder.build();
}

// The standard venue with a property-level kiosk (a point of interest) at (30,30), inside building 1's
// outline; only the property is installed, so building 1's map cannot be had until a test installs it.
class WaypointTest : public EstimatesTest {
  protected:
    void SetUp() override {
        EstimatesTest::SetUp();
        venue_ = TestSupport::standardVenue();
        // The kiosk has to be added before the property is installed, so that the installed map
        // contains it.
        venue_->outdoorPoint({30.0, 30.0}, "Kiosk");
        // Read straight after the kiosk is added, because adding another entity to the venue would
        // change the last id.
        kiosk_ = venue_->lastEntityId();
        ASSERT_NE(TestSupport::installVenueProperty(*venue_), nullptr);
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    int kiosk_ = 0;
};

TEST_F(WaypointTest, PointsOfInterestWithoutNodes) {
    // The information point and the store belong to building 1, so its map must be present for
    // their nodes to be looked up.
    ASSERT_NE(TestSupport::installVenueBuilding(*venue_, kB1), nullptr);
    const MercatorZone a(kP, kB1, StandardVenue::kB1Floor0, 20.0, 25.0);
    const MercatorZone b(kP, kB1, StandardVenue::kB1Floor0, 30.0, 25.0);
    struct Case {
        const char* what;
        std::shared_ptr<Waypoint> waypoint;
        bool expected;
    };
    // The answer is true for exactly one stop that has no node to route to. Two stops fail even
    // when they are the same information point twice, and an unknown entity counts as no match
    // rather than as one without nodes.
    const Case cases[] = {
        {"null", nullptr, false},
        {"no locations", Waypoint::Builder().build(), false},
        {"one plain location", locations({a}), true},
        {"two plain locations", locations({a, b}), false},
        {"an information point without nodes",
         entities({StandardVenue::kB1InfoPoint}, kB1, StandardVenue::kB1Floor0), true},
        {"a store with a door node",
         entities({StandardVenue::b1Entity(0, StandardVenue::kB1Store)}, kB1, StandardVenue::kB1Floor0),
         false},
        {"two entities",
         entities({StandardVenue::kB1InfoPoint, StandardVenue::kB1InfoPoint}, kB1, StandardVenue::kB1Floor0),
         false},
        {"an unknown entity", entities({9999}, kB1, StandardVenue::kB1Floor0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RoutingHelper::isPointOfInterestWithoutNodes(c.waypoint), c.expected);
    }
}

TEST_F(WaypointTest, APropertyPointCountsAsInsideABuildingOnlyWhileThatBuildingsMapCannotBeHad) {
    // The same coordinates as the kiosk, given without building or floor. The place is therefore
    // on property level, and its position alone puts it within the outline of building 1.
    const MercatorZone insideB1(kP, -1, -1, 30.0, 30.0);
    const MercatorZone outdoors(kP, -1, -1, 55.0, 50.0);
    const std::shared_ptr<Waypoint> kiosk = entities({kiosk_}, -1, -1);

    const std::shared_ptr<Entity> outline = RoutingHelper::getPropertyEntityIfInsideBuilding(insideB1);
    ASSERT_NE(outline, nullptr);
    // What comes back is the property's own outline entity for the building, which is available
    // while the building's map is not.
    EXPECT_EQ(outline->getEntityId(), StandardVenue::kB1Outline);
    EXPECT_EQ(RoutingHelper::getPropertyEntityIfInsideBuilding(outdoors), nullptr);
    EXPECT_EQ(RoutingHelper::getPropertyEntityIfInsideBuilding(
                  MercatorZone(kP, -1, -1, std::numeric_limits<double>::infinity(), 30.0)),
              nullptr);

    EXPECT_TRUE(RoutingHelper::isPropertyPointOfInterestInsideBuilding(kiosk));
    // One location inside is enough. The outdoor one comes first, so a check that stopped at the
    // first location would fail.
    EXPECT_TRUE(RoutingHelper::isPropertyPointOfInterestInsideBuilding(locations({outdoors, insideB1})));
    EXPECT_FALSE(RoutingHelper::isPropertyPointOfInterestInsideBuilding(locations({outdoors})));
    EXPECT_FALSE(RoutingHelper::isPropertyPointOfInterestInsideBuilding(nullptr));

    // The turning point of the test: the checks above need building 1 absent, and the ones below
    // repeat two of the same questions with it present. Moving this line up would reverse the
    // expected answers.
    ASSERT_NE(TestSupport::installVenueBuilding(*venue_, kB1), nullptr);
    EXPECT_FALSE(RoutingHelper::isPropertyPointOfInterestInsideBuilding(kiosk));
    EXPECT_FALSE(RoutingHelper::isPropertyPointOfInterestInsideBuilding(locations({insideB1})));
}

TEST(SplitTransitionTest, PropertyStationsAndGatesSplitPropertySegments) {
    struct Case {
        const char* what;
        int dataType;
        int type;
        bool splits;
    };
    // Both values have to match. Type 90 splits with data type 1 but not with 2 or 0, and data
    // type 1 does not split for types 10 and 100.
    const Case cases[] = {
        {"property gate", 1, 90, true},          {"property subway station", 1, 50, true},
        {"property train station", 1, 60, true}, {"property bus stop", 1, 70, true},
        {"property shuttle", 1, 80, true},       {"property entrance", 1, 10, false},
        {"property ramp", 1, 100, false},        {"building gate", 2, 90, false},
        {"gate of no level", 0, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PositioningProto::Transition message;
        // The table holds plain integers, so they are cast to the message's enum types before
        // being set.
        message.set_datatype(static_cast<PositioningProto::MapDataType>(c.dataType));
        message.set_transitiontype(static_cast<PositioningProto::TransitionType>(c.type));
        EXPECT_EQ(RoutingHelper::splitPropertyRouteSegmentAtThisTransition(
                      std::make_shared<Transition>(message, 7)),
                  c.splits);
    }
    // A missing transition is no reason to split, so null gives false.
    EXPECT_FALSE(RoutingHelper::splitPropertyRouteSegmentAtThisTransition(nullptr));
}

}  // namespace
}  // namespace VelnoraCpp
