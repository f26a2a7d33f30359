// Where a navigating user stands on the route: on or off it, arrival, key points and the distances along
// the smoothed path, at a latitude where a map metre is 0.64 real metres.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Current.h"
#include "engine/core/PositioningMode.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/MixedHexGrid.h"
#include "engine/map-routing/RouteRecalculation.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteNode.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/map-routing/models/RouteUserProgress.h"
#include "engine/map-routing/models/RouteUserStatus.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/engine/map-routing/recalc/RecalcTestSupport.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

using End = TestSupport::HallEnd;

// A user on the route that ends at `end`, at (x, y) on a floor, and whether the destination is reached.
struct ReachCase {
    const char* name;
    End end;
    int floorId;
    double x;
    double y;
    bool reached;
};

class RouteUserStatusTest : public TestSupport::RecalcVenueFixture {
  protected:
    std::shared_ptr<RouteUserStatus> status(const std::shared_ptr<Route>& route, const MercatorZone& user,
                                            const std::shared_ptr<RouteNode>& previous = nullptr) const {
        return RouteRecalculation(&manager()).determineUserRouteStatus(route, user, previous);
    }

    // Checks each case: the user is on the case's route and has reached its destination or not.
    void expectReach(std::initializer_list<ReachCase> cases) const {
        for (const ReachCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::shared_ptr<RouteUserStatus> s = status(hallRoute(c.end), at(c.floorId, c.x, c.y));
            ASSERT_NE(s, nullptr);
            ASSERT_TRUE(s->isOnRoute);
            EXPECT_EQ(s->hasReachedDestination, c.reached);
        }
    }

    // Fails the test unless the status is the short form off the route.
    static void expectShortOffRoute(const std::shared_ptr<RouteUserStatus>& s) {
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->isOnRoute);
        EXPECT_FALSE(s->hasReachedDestination);
        EXPECT_FALSE(s->isNewSegment);
        EXPECT_FALSE(s->isNewKeyPoint);
        EXPECT_EQ(s->nextKeyPoint, nullptr);
        EXPECT_EQ(s->afterNextKeyPoint, nullptr);
        EXPECT_EQ(s->progress.getCurrentRoute(), nullptr);
    }
};

TEST_F(RouteUserStatusTest, OffRouteDistanceInRealMetresIsComparedWithTheRealThreshold) {
    // The threshold is 10 real metres, 15.625 map metres here; the float product is exactly 10.
    ASSERT_EQ(15.625F * Current::map_to_real_scf.load(), 10.0F);
    const std::shared_ptr<Route> route = hallRoute();
    struct Case {
        const char* name;
        double southOfCorridor;  // map metres from the corridor's leg
        bool onRoute;
    };
    const Case cases[] = {
        {"5 map metres (3.2 m) from the corridor", 5.0, true},
        {"exactly at the threshold, 15.625 map metres (10 m)", 15.625, true},
        {"1 cm beyond it", 15.635, false},
        {"20 map metres (12.8 m): off, though under the threshold taken as map metres", 20.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<RouteUserStatus> s = status(route, at(kFloor1, 30.0, -c.southOfCorridor));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->isOnRoute, c.onRoute);
        if (c.onRoute) {
            ASSERT_NE(s->nextKeyPoint, nullptr);
            EXPECT_EQ(s->nextKeyPoint->getNodeId(), node(1, 60, 0));
            EXPECT_EQ(s->progress.getCurrentRoute(), route);
        } else {
            expectShortOffRoute(s);
        }
    }
}

TEST_F(RouteUserStatusTest, ALineOfSightPenaltyCanPutAUserNearTheRouteOffIt) {
    // Inside the office beside the corridor, 8 map metres (5.12 m) from it: on the route by distance.
    const MercatorZone inOffice = at(kFloor1, 30.0, 8.0);
    ASSERT_TRUE(status(hallRoute(), inOffice)->isOnRoute);

    // A recalculation penalty for rooms' hexagons in the building's hex grid puts the user off it.
    building_->setMixedHexGrid(std::make_shared<MixedHexGrid>(venue_.buildingMixedHexGrid(kBuilding)));
    PositioningProto::BuildingParams message = venue_.buildingParams(kBuilding);
    auto* pair = message.mutable_routingparams()->add_hextypedistancepenaltymeters();
    pair->set_key(PositioningProto::HEX_OCCUPANCY_TYPE_500);
    pair->mutable_value()->set_penalty_recalc(50.0F);
    building_->setBuildingParams(std::make_shared<BuildingParams>(message));
    expectShortOffRoute(status(hallRoute(), inOffice));
    // The corridor itself crosses no room.
    EXPECT_TRUE(status(hallRoute(), at(kFloor1, 30.0, -1.0))->isOnRoute);
}

TEST_F(RouteUserStatusTest, NoLegOnTheUsersFloorOrABadPositionGivesTheShortOffRouteStatus) {
    const std::shared_ptr<Route> route = hallRoute();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        MercatorZone user;
    };
    const Case cases[] = {
        {"a floor of the other building", at(kOtherFloor, 200.0, 0.0, kOtherBuilding)},
        {"a floor id no segment has, at a point of the route",
         MercatorZone(kProperty, kBuilding, 813, 30.0, kNorth)},
        {"x not a number", at(kFloor1, nan, 0.0)},
        {"y infinite", at(kFloor1, 30.0, inf)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectShortOffRoute(status(route, c.user));
    }
    EXPECT_EQ(status(nullptr, at(kFloor1, 30.0, 0.0)), nullptr);
}

TEST_F(RouteUserStatusTest, TheDebugSwitchDumpsTheRouteOnceAndForEachSegmentOnAnotherFloor) {
    const std::shared_ptr<Route> route = hallRoute();
    const std::string dump = "RouteRecalculation:determineUserRouteStatus: (numSeg: 2)";
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "switch on" : "switch off");
        RoutingCommon::debug_logging = on;
        ::testing::internal::CaptureStdout();
        const std::shared_ptr<RouteUserStatus> s = status(route, at(kFloor1, 30.0, 0.0));
        const std::string log = ::testing::internal::GetCapturedStdout();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->isOnRoute);
        // The dump before the search, and one for the segment upstairs.
        EXPECT_EQ(TestSupport::countOf(log, dump), on ? 2u : 0u);
    }
}

TEST_F(RouteUserStatusTest, TheDestinationIsReachedOnlyOnTheLastLegNearItsNodeOrOpenOutline) {
    // The reach threshold is 2 m, 3.125 map metres.
    expectReach({
        {"3.0 map metres from the shop's door", End::SHOP, kFloor2, 100.0, 49.0, true},
        {"3.2 map metres from the shop's door", End::SHOP, kFloor2, 100.0, 49.2, false},
        {"in the shop by its far wall: a store blocks line of sight", End::SHOP, kFloor2, 100.0, 55.5, false},
        {"by the kiosk's far edge, 3.5 map metres from its node", End::KIOSK, kFloor2, 108.5, 40.0, true},
        {"3.5 map metres outside the kiosk", End::KIOSK, kFloor2, 112.5, 40.0, false},
        {"by the gallery's wall, 20 map metres before its end node", End::GALLERY, kFloor2, 80.0, 44.5,
         false},
        {"3.0 map metres from the gallery's end node", End::GALLERY, kFloor2, 100.0, 43.0, true},
        {"at the stairs that end the first segment", End::KIOSK, kFloor1, 60.0, 46.0, false},
    });
}

TEST_F(RouteUserStatusTest, TheReachThresholdTakesTheScaleOfTheUsersPropertyNotTheCurrentOne) {
    // Two other properties, on the equator (a map metre is a real metre) and at 60 degrees north (two map
    // metres per real metre), each in turn the property the engine's factors belong to. At North Yard the
    // 2 m reach threshold stays 3.125 map metres.
    struct Place {
        const char* name;
        int propertyId;
        double y;
        float realToMap;
    };
    const Place places[] = {{"the equator's property is current", 5, 0.0, 1.0F},
                            {"a property at 60 degrees north is current", 6, 8399738.0, 2.0F}};
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        TestSupport::VenueBuilder other{place.propertyId};
        other.origin({0.0, place.y}).boundary(TestSupport::rect(0.0, place.y, 100.0, place.y + 60.0));
        const std::shared_ptr<PropertyData> data = TestSupport::installVenueProperty(other);
        ASSERT_NE(data, nullptr);
        ASSERT_NEAR(data->getPropertyInfo()->getRealToMap(), place.realToMap, 1e-2F);
        Current::real_to_map_scf = data->getPropertyInfo()->getRealToMap();
        Current::map_to_real_scf = data->getPropertyInfo()->getMapToReal();
        expectReach({
            {"3.0 map metres (1.92 m) from the shop's door", End::SHOP, kFloor2, 100.0, 49.0, true},
            {"3.2 map metres (2.05 m) from the shop's door", End::SHOP, kFloor2, 100.0, 49.2, false},
        });
    }
}

TEST_F(RouteUserStatusTest, InWayfindingModeTheDestinationIsReachedWithinATenthOfAMetre) {
    Current::setPositioningMode(MODE_WAYFINDING);
    expectReach({
        {"0.1 map metres (0.064 m) from the door", End::SHOP, kFloor2, 100.0, 46.1, true},
        {"0.2 map metres (0.128 m) from the door", End::SHOP, kFloor2, 100.0, 46.2, false},
        {"3.0 map metres from the door, reached outside wayfinding", End::SHOP, kFloor2, 100.0, 49.0, false},
    });
}

TEST_F(RouteUserStatusTest, KeyPointsAndSegmentsAreNewAgainstThePreviousNextKeyPoint) {
    const std::shared_ptr<Route> route = hallRoute();
    const int turn = node(1, 60, 0);
    const int stairs = node(1, 60, 46);
    const int kiosk = node(2, 105, 40);
    // A walk along the route; each step passes the previous step's next key point (none before the first).
    struct Step {
        const char* name;
        MercatorZone user;
        bool newSegment;
        bool newKeyPoint;
        int32_t segment;
        int32_t nextKeyNodeIndex;
        int nextKeyPoint;
        int afterNextKeyPoint;  // 0: none
    };
    const Step walk[] = {
        {"no previous key point", at(kFloor1, 30.0, 0.0), true, true, 0, 6, turn, stairs},
        {"farther along the same leg", at(kFloor1, 40.0, 0.0), false, false, 0, 6, turn, stairs},
        {"round the turn: no key point after the stairs", at(kFloor1, 60.0, 20.0), false, true, 0, 11, stairs,
         0},
        {"upstairs: the last leg of the last segment", at(kFloor2, 80.0, 40.0), true, true, 1, 6, kiosk, 0},
        {"on along the last leg", at(kFloor2, 90.0, 40.0), false, false, 1, 6, kiosk, 0},
    };
    std::shared_ptr<RouteNode> previous;
    for (const Step& step : walk) {
        SCOPED_TRACE(step.name);
        const std::shared_ptr<RouteUserStatus> s = status(route, step.user, previous);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->isOnRoute);
        EXPECT_FALSE(s->hasReachedDestination);
        EXPECT_EQ(s->isNewSegment, step.newSegment);
        EXPECT_EQ(s->isNewKeyPoint, step.newKeyPoint);
        EXPECT_EQ(s->progress.getRouteSegmentProgressIndex(), step.segment);
        EXPECT_EQ(s->progress.getNextKeyNodeIndex(), step.nextKeyNodeIndex);
        ASSERT_NE(s->nextKeyPoint, nullptr);
        EXPECT_EQ(s->nextKeyPoint->getNodeId(), step.nextKeyPoint);
        EXPECT_EQ(s->afterNextKeyPoint ? s->afterNextKeyPoint->getNodeId() : 0, step.afterNextKeyPoint);
        previous = s->nextKeyPoint;
    }

    // A previous key point the route does not hold counts as no segment: new segment and key point.
    const auto foreign =
        std::make_shared<RouteNode>(*otherBuilding_->getNode(node(1, 200, 0, kOtherBuilding)));
    const std::shared_ptr<RouteUserStatus> lost = status(route, at(kFloor2, 90.0, 40.0), foreign);
    EXPECT_TRUE(lost->isNewSegment);
    EXPECT_TRUE(lost->isNewKeyPoint);
}

TEST_F(RouteUserStatusTest, DistancesToTheKeyPointAndTheEndFollowTheSmoothedPath) {
    const std::shared_ptr<Route> route = hallRoute();
    // What is left after the first segment: the last segment's estimate (real metres).
    const float lastSegmentReal = route->getSegments()[1]->getSegmentDistanceTime()->getDistanceInMeters();
    struct Case {
        const char* name;
        double y;
        float toRouteMap;
    };
    const Case cases[] = {{"on the corridor", 0.0, 0.0F}, {"5 map metres beside it", -5.0, 5.0F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<RouteUserStatus> s = status(route, at(kFloor1, 30.0, c.y));
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->isOnRoute);
        const RouteUserProgress& progress = s->progress;
        ASSERT_NE(progress.getUserDistanceTimeToRoute(), nullptr);
        ASSERT_NE(progress.getDistanceTimeToNextKeyPoint(), nullptr);
        ASSERT_NE(progress.getDistanceTimeToEndOfRoute(), nullptr);

        // The nearest point of the smoothed path is the user's foot on the corridor.
        const std::vector<Mercator> path = progress.getPathOfCurrentSegment();
        const int32_t smooth = progress.getSmoothRouteProgressIndex();
        ASSERT_GE(smooth, 0);
        ASSERT_LT(static_cast<size_t>(smooth), path.size());
        EXPECT_NEAR(path[static_cast<size_t>(smooth)].getX(), 30.0, 0.1);
        EXPECT_NEAR(path[static_cast<size_t>(smooth)].getY(), kNorth, 0.1);

        // The smoothed path's own length from the user's foot to the point nearest the turn, and to the
        // end of the segment.
        size_t turn = 0;
        for (size_t i = 1; i < path.size(); ++i) {
            if (path[i].distance(at(kFloor1, 60.0, 0.0)) < path[turn].distance(at(kFloor1, 60.0, 0.0)))
                turn = i;
        }
        const auto along = [&](size_t from, size_t to) {
            float length = 0.0F;
            for (size_t j = from + 1; j <= to; ++j) length += path[j - 1].distance(path[j]);
            return length;
        };
        const size_t foot = static_cast<size_t>(smooth);
        // The user's distance to the nearest path point, which lies within half the 0.1 m spacing of the
        // foot.
        const float toRoute = progress.getUserDistanceTimeToRoute()->getDistanceInMeters();
        EXPECT_NEAR(toRoute, c.toRouteMap * kMapToReal, 0.05F);
        EXPECT_NEAR(progress.getDistanceTimeToNextKeyPoint()->getDistanceInMeters(),
                    toRoute + along(foot, turn) * kMapToReal, 0.01F);
        const float toEnd = progress.getDistanceTimeToEndOfRoute()->getDistanceInMeters();
        EXPECT_NEAR(toEnd, toRoute + along(foot, path.size() - 1) * kMapToReal + lastSegmentReal, 0.01F);
        // The path rounds the corners of the L: 30 map metres east and 46 north to the stairs, far more than
        // the straight 54.9.
        EXPECT_NEAR(toEnd, toRoute + 76.0F * kMapToReal + lastSegmentReal, 1.5F);
        EXPECT_GT(toEnd, toRoute + 54.9F * kMapToReal + lastSegmentReal + 10.0F);
        // At 1 m/s.
        EXPECT_NEAR(progress.getDistanceTimeToEndOfRoute()->getTimeInMinutes(), toEnd / 60.0, 1e-3);
    }
}

}  // namespace
}  // namespace VelnoraCpp
