#include "engine/map-routing/models/RouteHeadingStatus.h"

#include <utility>

namespace VelnoraCpp {

RouteHeadingStatus::RouteHeadingStatus()
    : inRoutingMode_(false), routingFromCurLocation_(false), curRouteHeading_(0.0F), endOfSegment_(false) {}

RouteHeadingStatus::RouteHeadingStatus(float curRouteHeading, bool inRoutingMode)
    : inRoutingMode_(inRoutingMode),
      routingFromCurLocation_(true),
      curRouteHeading_(curRouteHeading),
      endOfSegment_(false) {}

void RouteHeadingStatus::setSegments(bool endOfSegment, std::shared_ptr<const RouteSegment> curSegment,
                                     std::shared_ptr<const RouteSegment> nextSegment) {
    endOfSegment_ = endOfSegment;
    curSegment_ = std::move(curSegment);
    nextSegment_ = std::move(nextSegment);
}

bool RouteHeadingStatus::operator==(const RouteHeadingStatus& other) const {
    // The heading is compared as a float on purpose: NaN is unequal to everything, so a status with a NaN
    // heading is always broadcast as a change.
    return inRoutingMode_ == other.inRoutingMode_ &&
           routingFromCurLocation_ == other.routingFromCurLocation_ &&
           curRouteHeading_ == other.curRouteHeading_ && endOfSegment_ == other.endOfSegment_;
}

}  // namespace VelnoraCpp
