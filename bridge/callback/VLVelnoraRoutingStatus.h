#pragma once

// Hears the engine's navigation events and hands each up, converted, to the SDK layer's routing entries.
// Every operation runs to its end on the routing manager's thread that called it, the SDK entry included.
//
// Progress events come at the blue dot's rate and each carries the whole route being followed. The
// engine's segments are only read once a route is built, and a followed route keeps its segment objects
// from one event to the next, so the adapter keeps the bridge segments it converted for the previous
// progress event, keyed by engine segment, and converts only segments it has not seen: the cost of an
// event is that of its current segment's paths and the route's few fields, not of the whole route.

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "bridge/data/VLRouteSegment.h"
#include "engine/map-routing/models/RouteNode.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/map-routing/models/RouteUserProgress.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/swig-bridge/RouteStatusCallback.h"

namespace Velnora {

class VLVelnoraRoutingStatus : public VelnoraCpp::RouteStatusCallback {
  public:
    VLVelnoraRoutingStatus() = default;
    ~VLVelnoraRoutingStatus() override = default;

    void onRoutingStatus(bool isRouting, VelnoraCpp::RouteResponse response) override;
    void onRouteSegmentReached(
        std::shared_ptr<VelnoraCpp::RouteSegment> currentSegment,
        std::vector<std::shared_ptr<VelnoraCpp::RouteSegment>> visitedSegments,
        std::vector<std::shared_ptr<VelnoraCpp::RouteSegment>> upcomingSegments) override;
    void onUserProgressAlongRoute(VelnoraCpp::RouteUserProgress progress) override;
    // The next key point with the engine's estimate from the user to it (none without a user position),
    // and the key point after it the same way; an absent after-next point goes up as null.
    void onRouteInstruction(VelnoraCpp::RouteNode node,
                            std::shared_ptr<VelnoraCpp::RouteNode> nextNode) override;
    void onRouteRecalculation(VelnoraCpp::RouteResponse response) override;
    void onDestinationReached(std::shared_ptr<VelnoraCpp::Waypoint> destination) override;

  private:
    // Engine segments with the bridge segments made of them. The engine pointers are held, so an address
    // is never reused for another segment while it is a key here.
    using SegmentCache =
        std::vector<std::pair<std::shared_ptr<VelnoraCpp::RouteSegment>, std::shared_ptr<VLRouteSegment>>>;

    // mutex_ guards progressSegments_: the segments of the last progress event's route and segment.
    std::mutex mutex_;
    SegmentCache progressSegments_;
};

}  // namespace Velnora
