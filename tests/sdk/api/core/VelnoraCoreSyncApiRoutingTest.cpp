// The orchestrator's routing and navigation: which stored callback the engine's answers reach, and what
// the bridge is asked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/sdk/api/core/OrchestratorFixture.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::OrchestratorFixture;
using VelnoraCpp::TestSupport::RecordingRoutingCallbacks;
using Lines = std::vector<std::string>;

// Carries property 3 with no routes and no alerts. Where a test has to recognise a particular
// response it keeps the pointer and compares that, since the contents are the same from call to
// call.
std::shared_ptr<VLRouteResponse> success() {
    return VLRouteResponse::initWithPropertyId_routes_alertIds(3, {}, {});
}

// The id is the part that varies. The other arguments are fixed filler: no zone, no landmarks, a
// key point, and -1 as the transition floor.
std::shared_ptr<VLRouteNode> node(int32_t id) {
    return VLRouteNode::
        initWithX_y_zone_nodeId_mapDataType_landmarkEntityIds_mapRotationAngle_isKeyPoint_instructionType_transitionDestinationFloorId_distanceTime_cppLandmarkName(
            1.0, 2.0, nullptr, id, 0, {}, 0, true, 0, -1, nullptr, "");
}

std::shared_ptr<VLRouteSegment> segment() {
    return std::make_shared<VLRouteSegment>(std::vector<std::shared_ptr<VLRouteNode>>{},
                                            std::vector<std::shared_ptr<VLMercator>>{}, 0, 0, 3, 30, 300);
}

std::shared_ptr<VLRoute> route() {
    return std::make_shared<VLRoute>(std::vector<std::shared_ptr<VLRouteSegment>>{}, nullptr, nullptr,
                                     nullptr, std::vector<std::string>{}, nullptr, false);
}

class VelnoraCoreSyncApiRoutingTest : public OrchestratorFixture {
  protected:
    // Delivers one of each of the six navigation events.
    static void deliverEveryNavigationEvent() {
        api()->onRoutingStatusInternal(true, success());
        api()->onRouteInstructionInternal(node(1), node(2));
        // Lists of different lengths, one and two, so that a log line can show which list arrived
        // in which place.
        api()->onRouteSegmentReachedInternal(segment(), {segment()}, {segment(), segment()});
        api()->onUserProgressAlongRouteInternal(
            VLRouteUserProgress::initWithRoute_segment_smooth_keyNode(route(), 0, 0, 0));
        api()->onRouteRecalculationInternal(success());
        api()->onDestinationReachedInternal(std::make_shared<VelnoraWaypoint>(3, 30, "Gate"));
    }

    // Both callbacks write into the bridge's own log, so one list shows the order of bridge calls
    // and host answers together. The initialiser reads bridge_ while the fixture is being
    // constructed, so the base class must have made it by then and not first in SetUp.
    const std::shared_ptr<RecordingRoutingCallbacks> a_ =
        std::make_shared<RecordingRoutingCallbacks>(bridge_->log, "A");
    const std::shared_ptr<RecordingRoutingCallbacks> b_ =
        std::make_shared<RecordingRoutingCallbacks>(bridge_->log, "B");
};

// Pins a single callback slot: the second request replaces the first one's callback, and a
// response is not matched to the request it answers.
TEST_F(VelnoraCoreSyncApiRoutingTest, EveryResponseGoesToTheCallbackOfTheLatestRequest) {
    const auto first = routeRequest();
    const auto second = routeRequest();
    api()->requestRoute(first, a_);
    api()->requestRoute(second, b_);
    const auto answerToFirst = success();
    // Although this response is meant for the first request, B gets it, because B was stored last.
    api()->onRouteResponseInternal(answerToFirst);
    api()->onRouteResponseInternal(success());

    EXPECT_EQ(calls(), (Lines{"requestRoute", "requestRoute", "B onSuccess", "B onSuccess"}));
    // The bridge still receives both requests, in order and as the same objects. The comparison is
    // by address, so first and second have to stay alive up to here.
    EXPECT_EQ(bridge_->routeRequests(), (std::vector<const VLRouteRequest*>{first.get(), second.get()}));
    // The callback is not used up by an answer: a third response still arrives at B, and as the
    // very object that was delivered.
    api()->onRouteResponseInternal(answerToFirst);
    EXPECT_EQ(b_->lastResponse, answerToFirst);
}

TEST_F(VelnoraCoreSyncApiRoutingTest, AFailedResponseReportsItsErrorTypeTextAndAlertsOnlyThroughOnError) {
    struct Case {
        const char* name;
        std::vector<std::string> alertIds;
        std::string expected;
    };
    // The expected text is the callback's name, the error type, the message, then each alert id in
    // brackets. With no alerts the line therefore ends in the space after the message.
    const Case cases[] = {
        {"one alert", {"alert-9"}, "A onError 3 Corridor closed [alert-9]"},
        {"two alerts in their order", {"b", "a"}, "A onError 3 Corridor closed [b][a]"},
        {"no alert", {}, "A onError 3 Corridor closed "},
    };
    // Requested once, ahead of the loop, so the same stored callback has to serve three failures
    // in a row.
    api()->requestRoute(routeRequest(), a_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        api()->onRouteResponseInternal(
            VLRouteResponse::initWithError_type_alertIds("Corridor closed", 3, c.alertIds));
        EXPECT_EQ(calls().back(), c.expected);
    }
    // One requestRoute line plus one line per case, 4 in all. A failure that was also reported
    // through onSuccess would raise the count, which the check on the last line alone could miss.
    EXPECT_EQ(calls().size(), 1u + std::size(cases));
}

TEST_F(VelnoraCoreSyncApiRoutingTest, AnswersAndEventsWithoutAStoredCallbackAreDropped) {
    api()->onRouteResponseInternal(success());
    deliverEveryNavigationEvent();
    // A request callback is no status callback: events still have nowhere to go.
    api()->requestRoute(routeRequest(), a_);
    deliverEveryNavigationEvent();
    // The single line is the request itself; neither round of six events added anything.
    EXPECT_EQ(calls(), (Lines{"requestRoute"}));
}

TEST_F(VelnoraCoreSyncApiRoutingTest, NavigationEventsReachTheStatusCallbackUnchanged) {
    // A start with a route is what stores the status callback, so it must come before the events
    // below.
    api()->startNavigation(route(), a_);
    const auto status = success();
    const auto next = node(1);
    const auto afterNext = node(2);
    const auto current = segment();
    const auto waypoint = std::make_shared<VelnoraWaypoint>(3, 30, "Gate");
    const auto progress = VLRouteUserProgress::initWithRoute_segment_smooth_keyNode(route(), 1, 2, 3);

    api()->onRoutingStatusInternal(true, status);
    EXPECT_EQ(a_->lastResponse, status);
    api()->onRouteInstructionInternal(next, afterNext);
    EXPECT_EQ(a_->lastNodes, (std::vector<std::shared_ptr<VLRouteNode>>{next, afterNext}));
    // At the last instruction there may be no node after the next one. The null must reach the
    // host as null, and the log then reads "one node".
    api()->onRouteInstructionInternal(next, nullptr);
    EXPECT_EQ(a_->lastNodes, (std::vector<std::shared_ptr<VLRouteNode>>{next, nullptr}));
    // One and two segments give the "1 2" in the expected log, so swapping the two lists would
    // show as "2 1".
    api()->onRouteSegmentReachedInternal(current, {segment()}, {segment(), segment()});
    EXPECT_EQ(a_->lastSegment, current);
    api()->onUserProgressAlongRouteInternal(progress);
    EXPECT_EQ(a_->lastProgress, progress);
    const auto recalculated = success();
    api()->onRouteRecalculationInternal(recalculated);
    EXPECT_EQ(a_->lastResponse, recalculated);
    api()->onDestinationReachedInternal(waypoint);
    EXPECT_EQ(a_->lastWaypoint, waypoint);

    EXPECT_EQ(calls(),
              (Lines{"indicator on", "startNavigation", "A onRoutingStatus on",
                     "A onRouteInstructionReceived two nodes", "A onRouteInstructionReceived one node",
                     "A onRouteSegmentReached 1 2", "A onUserProgressAlongRoute", "A onRouteRecalculation",
                     "A onDestinationReached"}));
}

TEST_F(VelnoraCoreSyncApiRoutingTest, TheStatusCallbackOutlivesAStopAndIsReplacedOnlyByANewStartWithARoute) {
    api()->startNavigation(route(), a_);
    // A stop tells the bridge but leaves A stored.
    api()->stopNavigation();
    // A start without a route brings no callback of its own, so the next event still goes to A.
    api()->startNavigation();
    api()->onRoutingStatusInternal(true, success());
    // The start with a route puts B in A's place; the event after it must not reach A as well.
    api()->startNavigation(route(), b_);
    api()->onRoutingStatusInternal(false, success());

    EXPECT_EQ(calls(), (Lines{"indicator on", "startNavigation", "indicator off", "stopNavigation",
                              "indicator on", "startNavigation", "A onRoutingStatus on", "indicator on",
                              "startNavigation", "B onRoutingStatus off"}));
}

// The orchestrator does not check whether a navigation is running: the indicator goes off and the
// bridge is told, in that order, on a fresh instance too.
TEST_F(VelnoraCoreSyncApiRoutingTest, AStopWithoutANavigationStillReachesTheBridge) {
    api()->stopNavigation();
    EXPECT_EQ(calls(), (Lines{"indicator off", "stopNavigation"}));
}

}  // namespace
}  // namespace Velnora
