// The bridge's routing calls against the real facade and routing manager on the route test venue: the
// distance-and-time estimates in every form, which never touch the facade's routing manager, and the snap
// and validity switches.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "engine/core/models/MercatorZone.h"
#include "engine/data-fusion/positioning-indoor/core/models/BlueDotCriteria.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "tests/bridge/wrapper/RoutingCallsFixture.h"

namespace Velnora::TestSupport {
namespace {

using VLVelnoraLibRoutingTest = RoutingCallsFixture;

// Runs every form twice, without and then with a user position, so the second pass shows that the
// null results of the first came from the missing position alone.
TEST_F(VLVelnoraLibRoutingTest, OneTargetEstimatesNeedTheUsersPosition) {
    VelnoraWaypoint waypoint(kP, kB, "Hall");
    waypoint.addLocation(floor1(100, 5), std::nullopt);
    const PlainSearchable item("Hall", {floor1(100, 5)});
    const VLEntityZone corridor(kP, kB, kF1, kCorridorEntity, 2);
    // Waypoint forms give the engine's straight-line estimate (the two legs of a right angle over the
    // map distance); the point form routes along the corridor.
    const double rightAngle = std::sqrt(2.0);
    // Each lambda captures by reference and asks the bridge only when called, so the same table
    // serves both before and after the user is placed. For the target 100 m away the two equal
    // legs are about 70.7 m each, so 141.4 m is expected.
    const struct {
        const char* form;
        double metres;
        std::function<std::shared_ptr<VLRouteDistanceTime>()> estimate;
    } forms[] = {
        {"searchable", 100.0 * rightAngle,
         [&] { return bridge_->requestDistanceTimeEstimate_routeOptions(item, options_); }},
        {"waypoint", 100.0 * rightAngle,
         [&] { return bridge_->requestDistanceTimeEstimate_routeOptions(waypoint, options_); }},
        {"entity zone", 126.5 * rightAngle,
         [&] { return bridge_->requestDistanceTimeEstimateToEntityZone_routeOptions(corridor, options_); }},
        {"mercator zone", 100.0,
         [&] {
             // Start and target both lie at y 5 along the corridor, so the routed length is the
             // plain 100 m.
             return bridge_->requestDistanceTimeEstimateToMercatorZone_routeOptions(*floor1(100, 5),
                                                                                    options_);
         }},
    };
    for (const auto& form : forms)
        EXPECT_EQ(form.estimate(), nullptr) << form.form << " without a user position";

    placeUserAt(0, 5);
    for (const auto& form : forms) {
        const auto estimate = form.estimate();
        ASSERT_NE(estimate, nullptr) << form.form;
        // Half a metre of tolerance cannot hide a mix-up of the two methods, which give 141.4 and
        // 100 for the same target.
        EXPECT_NEAR(estimate->distanceInMeters(), form.metres, 0.5) << form.form;
        EXPECT_GT(estimate->timeInMinutes(), 0.0) << form.form;
    }
}

TEST_F(VLVelnoraLibRoutingTest, TwoPointEstimatesFollowTheMapAndIgnoreZ) {
    // From the user's position the point form answers as the two-point form from that position.
    placeUserAt(0, 5);
    const auto toPoint =
        bridge_->requestDistanceTimeEstimateToMercatorZone_routeOptions(*floor1(150, 5), options_);
    const auto between = bridge_->requestDistanceTimeEstimateBetweenMercatorZones_destination_routeOptions(
        *floor1(0, 5), *floor1(150, 5), options_);
    ASSERT_NE(toPoint, nullptr);
    ASSERT_NE(between, nullptr);
    EXPECT_NEAR(between->distanceInMeters(), 150.0, 1.0);
    // Compared exactly, not within a tolerance: both forms have to go through the same calculation
    // with the same start.
    EXPECT_EQ(toPoint->distanceInMeters(), between->distanceInMeters());
    EXPECT_EQ(toPoint->timeInMinutes(), between->timeInMinutes());

    // The heights differ by 52.5. Were they counted, even the straight line would grow from 150 to
    // about 158.9, so equal results show that z is left out.
    const auto raised = bridge_->requestDistanceTimeEstimateBetweenMercatorZones_destination_routeOptions(
        *floor1(0, 5, 40.0), *floor1(150, 5, -12.5), options_);
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->distanceInMeters(), between->distanceInMeters());
    EXPECT_EQ(raised->timeInMinutes(), between->timeInMinutes());

    // Places of different properties, and ids no engine id can hold, give nothing.
    const VLMercatorZone elsewhere(kP + 1, kB, kF1, 150, 5, 0);
    // Cut to 32 bits this value would turn into -1, an id that looks ordinary, so it has to be
    // refused before any narrowing.
    const VLMercatorZone beyond(std::numeric_limits<int64_t>::max(), kB, kF1, 150, 5, 0);
    EXPECT_EQ(bridge_->requestDistanceTimeEstimateBetweenMercatorZones_destination_routeOptions(
                  *floor1(0, 5), elsewhere, options_),
              nullptr);
    // The user is still placed from the start of the test, so null here is due to the identifier
    // and not to a missing position.
    EXPECT_EQ(bridge_->requestDistanceTimeEstimateToMercatorZone_routeOptions(beyond, options_), nullptr);
}

TEST_F(VLVelnoraLibRoutingTest, EntityToEntityEstimateUsesTheirMapLocations) {
    const VLEntityZone corridor(kP, kB, kF1, kCorridorEntity, 2);
    const VLEntityZone branch(kP, kB, kF1, kBranchEntity, 2);
    const auto from = corridor.getLocation();
    const auto to = branch.getLocation();
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    // The expected value comes from the two-point form applied to the entities' own locations, so
    // the test does not depend on where exactly the map data places them.
    const auto expected = bridge_->requestDistanceTimeEstimateBetweenMercatorZones_destination_routeOptions(
        *floor1(from->x(), from->y()), *floor1(to->x(), to->y()), options_);
    const auto estimate =
        bridge_->requestDistanceTimeEstimate_destination_routeOptions(corridor, branch, options_);
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(estimate, nullptr);
    // Guards against both estimates agreeing on a trivial value, such as zero for two equal
    // locations.
    EXPECT_GT(estimate->distanceInMeters(), 100.0);
    EXPECT_EQ(estimate->distanceInMeters(), expected->distanceInMeters());
    EXPECT_EQ(estimate->timeInMinutes(), expected->timeInMinutes());

    // An entity the map data does not hold has no location: nothing, not an estimate to (0, 0).
    const VLEntityZone missing(kP, kB, kF1, 3199, 2);
    // The unknown entity is tried as destination and then as start, since each end has its
    // location looked up.
    EXPECT_EQ(bridge_->requestDistanceTimeEstimate_destination_routeOptions(corridor, missing, options_),
              nullptr);
    EXPECT_EQ(bridge_->requestDistanceTimeEstimate_destination_routeOptions(missing, corridor, options_),
              nullptr);
}

TEST_F(VLVelnoraLibRoutingTest, EstimatesLeaveTheFacadesRoutingManagerUntouched) {
    // A manager's estimate within one building fills its distance caches: the state to watch.
    VelnoraCpp::RoutingManager control(VelnoraCpp::MapDataManager::getInstance());
    // Empty before and filled after the estimate: this shows on a separate manager that the cache
    // really reveals an estimate. Without it, the checks on the facade's manager below could pass
    // without meaning anything.
    ASSERT_FALSE(control.getDistanceMaps().hasProperty(static_cast<int>(kP)));
    ASSERT_NE(
        control.requestEstimate(VelnoraCpp::MercatorZone(kP, kB, kF1, 0, 5),
                                VelnoraCpp::MercatorZone(kP, kB, kF1, 150, 5), VelnoraCpp::RouteOptions()),
        nullptr);
    ASSERT_TRUE(control.getDistanceMaps().hasProperty(static_cast<int>(kP)));

    placeUserAt(0, 5);
    EXPECT_NE(bridge_->requestDistanceTimeEstimateBetweenMercatorZones_destination_routeOptions(
                  *floor1(0, 5), *floor1(150, 5), options_),
              nullptr);
    EXPECT_NE(bridge_->requestDistanceTimeEstimateToMercatorZone_routeOptions(*floor1(150, 5), options_),
              nullptr);
    EXPECT_FALSE(facadeRouting().getDistanceMaps().hasProperty(static_cast<int>(kP)));
    EXPECT_FALSE(facadeRouting().getDistanceMaps().hasBuilding(static_cast<int>(kB)));
    // Estimates are returned to the caller only; nothing of them reaches the adapter as a route
    // response.
    EXPECT_TRUE(routing_->calls().empty());

    // The facade's manager still has no route: navigation does not start.
    bridge_->startNavigation();
    // Waits until the queued start has run, as otherwise the missing status could just mean that
    // the engine had not been asked yet.
    VLVelnoraLib::navigationQueue().waitIdle();
    // This request serves as a marker: once its answer is in, a status from the earlier start has
    // had time to arrive. The engine drops route requests while navigating, so the answer itself
    // also speaks against navigation being on.
    requestCorridorRoute();
    ASSERT_TRUE(waitFor("onRouteResponse", 1));
    EXPECT_EQ(countOf("onRoutingStatus"), 0u);
}

TEST_F(VLVelnoraLibRoutingTest, SnapSwitchAndBlueDotValidityReachTheEngine) {
    bridge_->enableSnapBlueDotToRoute(false);
    EXPECT_FALSE(bridge_->isSnapBlueDotToRouteEnabled());
    // Asks the facade behind the bridge directly, which rules out a bridge that merely remembers
    // the value it was given.
    EXPECT_FALSE(bridge_->shared()->cpp->isSnapBlueDotToRouteEnabled());
    bridge_->enableSnapBlueDotToRoute(true);
    EXPECT_TRUE(bridge_->isSnapBlueDotToRouteEnabled());

    const struct {
        bool enableAlways;
        bool disableAlways;
        int64_t expected;
    } cases[] = {{true, false, 0}, {false, true, 10}};
    for (const auto& c : cases) {
        // The criteria are static and replaced between two calls on the same bridge, so the second
        // case also shows that the first result is not kept. The last three flags stay false,
        // leaving only the two under test to vary.
        VelnoraCpp::AlgorithmParams::setBlueDotCriteria(std::make_shared<VelnoraCpp::BlueDotCriteria>(
            c.enableAlways, c.disableAlways, false, false, false));
        EXPECT_EQ(bridge_->getValidBlueDotErrorType(), c.expected);
    }
}

}  // namespace
}  // namespace Velnora::TestSupport
