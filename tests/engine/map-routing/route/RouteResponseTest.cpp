/*
 * Checks how a RouteResponse keeps its list of routes, its success flag, its error and its alert
 * ids in step as routes are added, replaced and consumed. Routes are told apart by the node id at
 * their start, so the helper routes begin at different places along one corridor. The place at
 * index 0 is the current route, and both setCurRoute and continueToNextRoute write to it. The last
 * tests turn to the detour a single route reports and to a progress object that has no route.
 */
#include "engine/map-routing/models/RouteResponse.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/RouteAlerts.h"
#include "engine/map-routing/models/RouteUserProgress.h"
#include "tests/engine/map-routing/route/RouteTestSupport.h"

namespace VelnoraCpp {
namespace {

class RouteResponseTest : public TestSupport::RouteVenueFixture {
  protected:
    // A successful route along the floor 1 corridor that starts at x = `startX`.
    Route corridorRoute(double startX) const {
        // Nodes lie 10 m apart, so startX = 50 gives the nodes at x = 50, 60 and 70 and a length
        // of 20 m.
        return Route(corridor(1, startX, startX + 20, 10), kBuilding, kProperty, false);
    }
    static Route emptyRoute() { return Route(std::vector<std::shared_ptr<RouteSegment>>{}, true, false); }
};

TEST_F(RouteResponseTest, ContinueToNextRouteMovesTheLastRouteIntoTheFirstPlace) {
    RouteResponse response;
    for (const double x : {0.0, 50.0, 100.0}) response.addRoute(corridorRoute(x));
    // The ids are read before the list changes, because the calls below move routes to other
    // places.
    const int32_t a = response.getRoutes()[0].getStartNodeId();
    const int32_t b = response.getRoutes()[1].getStartNodeId();
    const int32_t c = response.getRoutes()[2].getStartNodeId();
    ASSERT_NE(a, b);

    // The list [a, b, c] becomes [c, b]: the last route overwrites the first, so the order of
    // adding is not the order of visiting.
    const auto next = response.continueToNextRoute();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getStartNodeId(), c);
    ASSERT_EQ(response.getRoutes().size(), 2u);
    EXPECT_EQ(response.getRoutes()[0].getStartNodeId(), c);
    EXPECT_EQ(response.getRoutes()[1].getStartNodeId(), b);

    // The same step turns [c, b] into [b]. With one route left there is nothing to move up, so the
    // next call gives null and keeps that route as the current one.
    response.continueToNextRoute();
    ASSERT_EQ(response.getRoutes().size(), 1u);
    EXPECT_EQ(response.continueToNextRoute(), nullptr);
    EXPECT_EQ(response.getRoutes().size(), 1u);
    EXPECT_EQ(response.getCurRoute()->getStartNodeId(), b);
}

TEST_F(RouteResponseTest, AnEmptyOrFailedRouteMakesTheResponseUnsuccessfulForGood) {
    struct Case {
        const char* what;
        Route bad;
    };
    const Case cases[] = {
        {"a route without segments", emptyRoute()},
        {"a route with a missing node", Route({node(1, 0, 5), 399999}, kBuilding, kProperty, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RouteResponse response;
        // A new response starts out unsuccessful, so the flag is raised first; otherwise the
        // failure expected after the bad route would prove nothing.
        response.setSuccessful(true);
        response.addRoute(corridorRoute(0));
        EXPECT_TRUE(response.isSuccessful());
        response.addRoute(c.bad);
        EXPECT_FALSE(response.isSuccessful());
        // A failure with a reason the host can read, never NO_FAILURE.
        EXPECT_EQ(response.getErrorType(), RouteErrorType::MISCELLANEOUS);
        // A good route added later is still stored, as the third, but does not bring the success
        // back.
        response.addRoute(corridorRoute(50));
        EXPECT_FALSE(response.isSuccessful());
        EXPECT_EQ(response.getRoutes().size(), 3u);
    }
    // An error already set keeps its type.
    RouteResponse blocked("Error while determining itinerary", RouteErrorType::ALERT_BLOCKING_ROUTE);
    blocked.addRoute(emptyRoute());
    EXPECT_EQ(blocked.getErrorType(), RouteErrorType::ALERT_BLOCKING_ROUTE);
    EXPECT_EQ(blocked.getError(), "Error while determining itinerary");
}

TEST_F(RouteResponseTest, CurrentRouteAndErrors) {
    RouteResponse response;
    EXPECT_EQ(response.getCurRoute(), nullptr);
    EXPECT_FALSE(response.isSuccessful());
    response.setCurRoute(corridorRoute(0));
    // The first call fills the empty list and the second replaces that entry, so the size stays at
    // one.
    response.setCurRoute(corridorRoute(50));
    ASSERT_EQ(response.getRoutes().size(), 1u);
    EXPECT_EQ(response.getCurRoute()->getStartNodeId(), node(1, 50, 5));

    response.setSuccessful(true);
    EXPECT_EQ(response.getErrorType(), RouteErrorType::NO_FAILURE);
    // Clearing the flag without a reason changes the type from NO_FAILURE to MISCELLANEOUS.
    response.setSuccessful(false);
    EXPECT_EQ(response.getErrorType(), RouteErrorType::MISCELLANEOUS);
    EXPECT_EQ(response.getError(), "");
    // The flag is raised again to show that setError lowers it by itself.
    response.setSuccessful(true);
    response.setError("Error finding route", RouteErrorType::INVALID_START_PT);
    EXPECT_FALSE(response.isSuccessful());
    EXPECT_EQ(response.getError(), "Error finding route");

    const RouteResponse failure("Error while determining itinerary", RouteErrorType::ALERT_BLOCKING_ROUTE);
    EXPECT_FALSE(failure.isSuccessful());
    EXPECT_EQ(failure.getErrorType(), RouteErrorType::ALERT_BLOCKING_ROUTE);
}

TEST(RouteResponseLabels, EveryErrorTypeHasItsLabel) {
    // The cases are cast from plain numbers, so renumbering the enumerators breaks this test.
    // Codes 7 and 8 have labels of their own although they follow the unknown type at 6; values
    // outside the range, such as -1 and 99, share the label of 6.
    const std::pair<int, const char*> cases[] = {
        {0, "NO_FAILURE"},
        {1, "OUTSIDE_PROPERTY"},
        {2, "INVALID_START_PT"},
        {3, "INVALID_DESTINATION"},
        {4, "ALERT_BLOCKING_ROUTE"},
        {5, "MISCELLANEOUS"},
        {6, "UNKNOWN_ERROR_TYPE"},
        {7, "UNKNOWN_USER_POSITION_WAYFINDING"},
        {8, "UNKNOWN_USER_POSITION_POSITIONING"},
        {-1, "UNKNOWN_ERROR_TYPE"},
        {99, "UNKNOWN_ERROR_TYPE"},
    };
    for (const auto& [code, label] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(RouteResponse::getErrorTypeLabel(static_cast<RouteErrorType>(code)), label);
    }
}

TEST_F(RouteResponseTest, RouteAlertsAttachOnlyWhenThereIsOneEntryPerRouteAndIdsAreCollectedOnce) {
    const auto ab = std::make_shared<RouteAlerts>(std::vector<std::string>{"a", "b"}, nullptr);
    const auto bc = std::make_shared<RouteAlerts>(std::vector<std::string>{"b", "c"}, nullptr);

    RouteResponse fewer;
    for (const double x : {0.0, 50.0, 100.0}) fewer.addRoute(corridorRoute(x));
    // Two entries for three routes are refused and no route gets alerts, yet their ids are still
    // collected in the response.
    EXPECT_FALSE(fewer.addRouteAlerts({ab, bc}));
    for (const Route& route : fewer.getRoutes()) EXPECT_FALSE(route.hasAlertDetour());
    EXPECT_EQ(fewer.getAlertIds(), (std::vector<std::string>{"a", "b", "c"}));

    RouteResponse matching;
    for (const double x : {0.0, 50.0, 100.0}) matching.addRoute(corridorRoute(x));
    // The null entry holds the place of the second route, which keeps the count at three and
    // leaves that route without alerts.
    EXPECT_TRUE(matching.addRouteAlerts({bc, nullptr, ab}));
    EXPECT_EQ(matching.getRoutes()[0].getAlertIds(), (std::vector<std::string>{"b", "c"}));
    EXPECT_FALSE(matching.getRoutes()[1].hasAlertDetour());
    EXPECT_EQ(matching.getRoutes()[2].getAlertIds(), (std::vector<std::string>{"a", "b"}));
    // Ids keep the order in which they first appear: b and c from the first entry, then a from the
    // third, whose b is already known.
    EXPECT_EQ(matching.getAlertIds(), (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(RouteResponseTest, TheDetourIsTheExtraDistanceOverTheRouteThatIgnoresTheAlerts) {
    Route route = corridorRoute(0);  // 20 m
    EXPECT_EQ(route.getDetourDistanceTime(), nullptr);
    route.setRouteAlerts(std::make_shared<RouteAlerts>(std::vector<std::string>{"a"}, nullptr));
    // Alerts without a distance to compare against give no detour at all, which differs from a
    // detour of zero.
    EXPECT_EQ(route.getDetourDistanceTime(), nullptr);
    // The route is 20 m long: against 15 m the extra is 5 m, while against 30 m the difference of
    // -10 m is held at 0.
    for (const auto& [ignoring, extra] : {std::pair{15.0f, 5.0f}, std::pair{30.0f, 0.0f}}) {
        SCOPED_TRACE(ignoring);
        route.setRouteAlerts(std::make_shared<RouteAlerts>(std::vector<std::string>{"a"},
                                                           std::make_shared<DistanceTime>(ignoring, 0.0)));
        const auto detour = route.getDetourDistanceTime();
        ASSERT_NE(detour, nullptr);
        EXPECT_NEAR(detour->getDistanceInMeters(), extra, 1e-4);
        // The time follows from the extra distance at one metre per second, so 5 m give 5/60 of a
        // minute; the 0.0 minutes passed in above are not subtracted.
        EXPECT_NEAR(detour->getTimeInMinutes(), extra / 60.0, 1e-5);
    }
}

// Without a route, the getters for single objects give null and those for lists and paths give
// empty ones, so a caller can loop over the latter without a check.
TEST(RouteUserProgressWithoutRoute, GivesEmptyResults) {
    const RouteUserProgress progress;
    EXPECT_EQ(progress.getCurrentRoute(), nullptr);
    EXPECT_TRUE(progress.getVisitedSegments().empty());
    EXPECT_TRUE(progress.getUpcomingSegments().empty());
    EXPECT_EQ(progress.getCurrentSegment(), nullptr);
    EXPECT_TRUE(progress.getPathOfCurrentSegment().empty());
    EXPECT_TRUE(progress.getVisitedPathOfCurrentSegment().empty());
    EXPECT_TRUE(progress.getUpcomingPathOfCurrentSegment().empty());
    EXPECT_EQ(progress.getNextKeyPoint(), nullptr);
}

}  // namespace
}  // namespace VelnoraCpp
