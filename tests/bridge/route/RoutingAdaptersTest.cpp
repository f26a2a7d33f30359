/*
 * Drives the request and status adapters with engine routing objects and reads back what they
 * passed to the SDK side. The fixture installs a recording double in the static routing slot,
 * where the adapters, which are handed no target here, find it. Every event then becomes one
 * recorded call, so the tests index the calls in the order in which the events were sent. Route
 * objects are compared by identity as well as by content, because progress events are expected to
 * reuse segments that were already converted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/callback/VLVelnoraRoutingRequest.h"
#include "bridge/callback/VLVelnoraRoutingStatus.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/RouteUserProgress.h"
#include "tests/bridge/route/RouteTestDoubles.h"
#include "tests/engine/map-routing/route/RouteTestSupport.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::RecordingRouting;
using VelnoraCpp::TestSupport::RouteTestVenue;

class RoutingAdaptersTest : public VelnoraCpp::TestSupport::RouteVenueFixture {
  protected:
    void SetUp() override {
        RouteVenueFixture::SetUp();
        // The fixture keeps its own reference to the double, so its calls can still be read after
        // a test has emptied the slot.
        routing_ = std::make_shared<RecordingRouting>();
        BridgeVelnoraCoreSyncApiRouting::install(routing_);
    }
    void TearDown() override {
        // The slot is static and outlives the test object; emptying it keeps later tests from
        // reporting into this test's recorder.
        BridgeVelnoraCoreSyncApiRouting::install(nullptr);
        RouteVenueFixture::TearDown();
    }
    // A two-segment route (floor 1, stairs, floor 2), as the routing manager follows it.
    std::shared_ptr<VelnoraCpp::Route> followedRoute() const {
        // Each call builds a new Route with equal content. The progress test needs exactly that to
        // tell the same route object from an equal one.
        return std::make_shared<VelnoraCpp::Route>(
            join({corridor(1, 60, 0, 10), {node(1, 5, 16), node(2, 5, 16)}, corridor(2, 0, 150, 50)}),
            kBuilding, kProperty, true);
    }
    static VelnoraCpp::RouteUserProgress progressAlong(const std::shared_ptr<VelnoraCpp::Route>& route,
                                                       int segment, int smooth) {
        // The three estimates use different numbers so that a mix-up shows: 2 m and 0.5 min to the
        // route, 30 m and 1.5 min to the next key point, 120 m and 3 min to the end. The literal 1
        // is the next key node index.
        return VelnoraCpp::RouteUserProgress(segment, smooth, 1,
                                             std::make_shared<VelnoraCpp::DistanceTime>(2.0f, 0.5),
                                             std::make_shared<VelnoraCpp::DistanceTime>(30.0f, 1.5),
                                             std::make_shared<VelnoraCpp::DistanceTime>(120.0f, 3.0), route);
    }

    std::shared_ptr<RecordingRouting> routing_;
    VLVelnoraRoutingRequest request_;
    VLVelnoraRoutingStatus status_;
};

TEST_F(RoutingAdaptersTest, ResponsesReachTheirEntriesConverted) {
    // One failed response goes through all three entries, so the loop below can hold every
    // conversion to the same expected values.
    VelnoraCpp::RouteResponse failed("outside", VelnoraCpp::RouteErrorType::OUTSIDE_PROPERTY);
    failed.setAlertIds({"a1"});
    request_.onRouteResponse(failed);
    status_.onRoutingStatus(true, failed);
    status_.onRouteRecalculation(failed);
    const auto calls = routing_->calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].entry, "onRouteResponse");
    EXPECT_EQ(calls[1].entry, "onRoutingStatus");
    // The flag passed as true beside the response has to arrive with it, which is checked for this
    // entry alone.
    EXPECT_TRUE(calls[1].flag);
    EXPECT_EQ(calls[2].entry, "onRouteRecalculation");
    for (const auto& call : calls) {
        ASSERT_NE(call.response, nullptr);
        EXPECT_EQ(call.response->error(), "outside");
        // The error type crosses the bridge as a plain number: OUTSIDE_PROPERTY is expected as 4.
        EXPECT_EQ(call.response->errorType(), 4);
        EXPECT_EQ(call.response->alertIds(), std::vector<std::string>{"a1"});
    }
}

TEST_F(RoutingAdaptersTest, SegmentsInstructionsAndArrival) {
    const auto route = followedRoute();
    const auto& segments = route->getSegments();
    ASSERT_EQ(segments.size(), 2u);
    status_.onRouteSegmentReached(segments[0], {}, {});
    // The first argument is the segment reached and the second the segments already visited.
    // Different floors tell them apart below: floor 2 is reached while floor 1 is in the visited
    // list.
    status_.onRouteSegmentReached(segments[1], {segments[0]}, {});

    // No user position: the key points go up without an estimate, and an absent after-next stays absent.
    const VelnoraCpp::RouteNode next = segments[0]->getRouteNodes().back();
    status_.onRouteInstruction(next, nullptr);
    status_.onRouteInstruction(next,
                               std::make_shared<VelnoraCpp::RouteNode>(segments[1]->getRouteNodes().back()));

    VelnoraCpp::EntityWaypoint::Builder builder;
    builder.add(kProperty, kBuilding, RouteTestVenue::kFloor2, 77, "Gate");
    status_.onDestinationReached(builder.build());
    // Arriving without a waypoint still has to be reported: the sixth call exists and carries a
    // null waypoint.
    status_.onDestinationReached(nullptr);

    const auto calls = routing_->calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].entry, "onRouteSegmentReached");
    EXPECT_EQ(calls[0].segments[0]->floorId(), RouteTestVenue::kFloor1);
    EXPECT_TRUE(calls[0].visited.empty());
    EXPECT_TRUE(calls[0].upcoming.empty());
    ASSERT_EQ(calls[1].visited.size(), 1u);
    EXPECT_EQ(calls[1].visited[0]->floorId(), RouteTestVenue::kFloor1);
    EXPECT_EQ(calls[1].segments[0]->floorId(), RouteTestVenue::kFloor2);

    EXPECT_EQ(calls[2].entry, "onRouteInstruction");
    ASSERT_NE(calls[2].nodes[0], nullptr);
    EXPECT_EQ(calls[2].nodes[0]->nodeId(), next.getNodeId());
    EXPECT_EQ(calls[2].nodes[0]->distTime(), nullptr);
    EXPECT_EQ(calls[2].nodes[1], nullptr);
    ASSERT_NE(calls[3].nodes[1], nullptr);
    EXPECT_EQ(calls[3].nodes[1]->zone()->floorId(), RouteTestVenue::kFloor2);

    EXPECT_EQ(calls[4].entry, "onDestinationReached");
    ASSERT_NE(calls[4].waypoint, nullptr);
    EXPECT_EQ(calls[4].waypoint->getName(), "Gate");
    ASSERT_TRUE(calls[4].waypoint->getEntityZones().has_value());
    EXPECT_EQ((*calls[4].waypoint->getEntityZones())[0]->entityId(), 77);
    EXPECT_EQ(calls[5].waypoint, nullptr);
}

TEST_F(RoutingAdaptersTest, ProgressCarriesTheRecordAndReusesTheFollowedRoutesSegments) {
    const auto route = followedRoute();
    status_.onUserProgressAlongRoute(progressAlong(route, 0, 3));
    status_.onUserProgressAlongRoute(progressAlong(route, 1, 0));
    // The same route as another engine object with its own segments, as after a recalculation.
    const auto other = followedRoute();
    // Both routes are still alive here, so they are certain to be distinct objects. The adapter
    // cannot take the second for the first although their contents are equal.
    status_.onUserProgressAlongRoute(progressAlong(other, 1, 0));

    const auto calls = routing_->calls();
    ASSERT_EQ(calls.size(), 3u);
    const auto& first = *calls[0].progress;
    EXPECT_EQ(first.getRouteSegmentProgressIndex(), 0);
    EXPECT_EQ(first.getSmoothRouteProgressIndex(), 3);
    EXPECT_EQ(first.nextKeyNodeIndex(), 1);
    EXPECT_EQ(first.getDistanceTimeToNextKeyPoint()->distanceInMeters(), 30.0);
    EXPECT_EQ(first.getUserDistanceTimeToRoute()->timeInMinutes(), 0.5);
    EXPECT_EQ(first.getDistanceTimeToEndOfRoute()->distanceInMeters(), 120.0);
    ASSERT_NE(first.getCurrentRoute(), nullptr);
    ASSERT_EQ(first.getCurrentRoute()->segments().size(), 2u);
    // Identity is compared, not content: the current segment has to be the very object in the
    // route's segment list, here at progress index 0.
    EXPECT_EQ(first.getCurrentSegment(), first.getCurrentRoute()->segments()[0]);

    // The two paths are the engine's, in order.
    const VelnoraCpp::RouteUserProgress record = progressAlong(route, 0, 3);
    // The expected paths come from an engine record built with the arguments of the first event,
    // so the test follows the engine's own split of the segment and holds no copied coordinates.
    const auto visited = record.getVisitedPathOfCurrentSegment();
    const auto upcoming = record.getUpcomingPathOfCurrentSegment();
    ASSERT_EQ(first.getVisitedPathOfCurrentSegment().size(), visited.size());
    ASSERT_EQ(first.getUpcomingPathOfCurrentSegment().size(), upcoming.size());
    // With an empty path the loops below would pass without comparing a point. The size checks
    // above also keep their indexes in range.
    ASSERT_FALSE(visited.empty());
    ASSERT_FALSE(upcoming.empty());
    for (size_t i = 0; i < visited.size(); ++i)
        EXPECT_EQ(first.getVisitedPathOfCurrentSegment()[i]->x(), visited[i].getX());
    for (size_t i = 0; i < upcoming.size(); ++i)
        EXPECT_EQ(first.getUpcomingPathOfCurrentSegment()[i]->y(), upcoming[i].getY());

    // The second event of the same route hands up the same segment objects; another route gets new ones.
    const auto& second = *calls[1].progress;
    // Comparing the two lists compares their pointers, so equal but newly converted segments would
    // fail here.
    EXPECT_EQ(second.getCurrentRoute()->segments(), first.getCurrentRoute()->segments());
    EXPECT_EQ(second.getCurrentSegment(), first.getCurrentRoute()->segments()[1]);
    const auto& third = *calls[2].progress;
    EXPECT_NE(third.getCurrentRoute()->segments()[0], first.getCurrentRoute()->segments()[0]);
    // The new segments still describe the same path, so their node counts match although the
    // objects differ.
    EXPECT_EQ(third.getCurrentRoute()->segments()[1]->routeNodes().size(),
              first.getCurrentRoute()->segments()[1]->routeNodes().size());
}

TEST_F(RoutingAdaptersTest, NothingIsConvertedWithoutTheSdkEntries) {
    // Both adapters have to accept an event while the slot is empty. The recorder is still held by
    // the fixture and shows that nothing reached it.
    BridgeVelnoraCoreSyncApiRouting::install(nullptr);
    request_.onRouteResponse(VelnoraCpp::RouteResponse("x", VelnoraCpp::RouteErrorType::MISCELLANEOUS));
    status_.onUserProgressAlongRoute(progressAlong(followedRoute(), 0, 0));
    EXPECT_TRUE(routing_->calls().empty());
}

}  // namespace
}  // namespace Velnora
