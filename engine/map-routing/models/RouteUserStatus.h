#pragma once

#include <memory>
#include <utility>

#include "engine/map-routing/models/RouteNode.h"
#include "engine/map-routing/models/RouteUserProgress.h"

namespace VelnoraCpp {

// Where the user stands on the route being navigated, made by the route recalculation for each user
// position: on or off the route, arrived or not, a new segment or key point, the key points ahead and
// the progress record. A value with public fields and no lock; listeners read it during the call that
// hands it to them. Copies share the nodes.
class RouteUserStatus {
  public:
    // The short form: the two other flags false, no nodes, a progress record without route.
    RouteUserStatus(bool isOnRoute, bool hasReachedDestination)
        : isOnRoute(isOnRoute), hasReachedDestination(hasReachedDestination) {}
    // The full form.
    RouteUserStatus(bool isOnRoute, bool hasReachedDestination, bool isNewSegment, bool isNewKeyPoint,
                    std::shared_ptr<RouteNode> nextKeyPoint, std::shared_ptr<RouteNode> afterNextKeyPoint,
                    RouteUserProgress progress)
        : isOnRoute(isOnRoute),
          hasReachedDestination(hasReachedDestination),
          isNewSegment(isNewSegment),
          isNewKeyPoint(isNewKeyPoint),
          nextKeyPoint(std::move(nextKeyPoint)),
          afterNextKeyPoint(std::move(afterNextKeyPoint)),
          progress(std::move(progress)) {}
    RouteUserStatus(const RouteUserStatus&) = default;
    RouteUserStatus& operator=(const RouteUserStatus&) = default;
    virtual ~RouteUserStatus() = default;

    // On a floor the route passes and within the recalculation threshold of it.
    bool isOnRoute = false;
    bool hasReachedDestination = false;
    // The user's segment differs from the one that held the previous status's next key point.
    bool isNewSegment = false;
    // The next key point differs from the previous status's.
    bool isNewKeyPoint = false;
    // A copy of the route node that ends the user's leg (a key point or the segment's last node).
    std::shared_ptr<RouteNode> nextKeyPoint;
    // The first key point after it in the same segment; null when none or on the route's last leg.
    std::shared_ptr<RouteNode> afterNextKeyPoint;
    RouteUserProgress progress;
};

}  // namespace VelnoraCpp
