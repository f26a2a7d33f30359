#pragma once

#include <memory>
#include <utility>

namespace VelnoraCpp {

class RouteSegment;

// The route heading where the user is, made by the blue-dot path estimation for the blue-dot heading and
// the wayfinding controller. Shared as a pointer to a constant record once broadcast; not synchronised.
// Inline only, as the blue dot (which links no routing code) makes and compares these records.
class RouteHeadingStatus {
  public:
    // Not in routing mode, not routing from the current location, heading 0, no segments.
    RouteHeadingStatus()
        : inRoutingMode_(false),
          routingFromCurLocation_(false),
          curRouteHeading_(0.0F),
          endOfSegment_(false) {}
    // Routing from the current location with the route heading `curRouteHeading` (radians, 0 along the
    // map's +y axis, clockwise); in routing mode when `inRoutingMode`; no segments.
    RouteHeadingStatus(float curRouteHeading, bool inRoutingMode)
        : inRoutingMode_(inRoutingMode),
          routingFromCurLocation_(true),
          curRouteHeading_(curRouteHeading),
          endOfSegment_(false) {}
    virtual ~RouteHeadingStatus() = default;

    // Sets whether the user is at the end of the current segment, and the current and next segments
    // (either may be null).
    void setSegments(bool endOfSegment, std::shared_ptr<const RouteSegment> curSegment,
                     std::shared_ptr<const RouteSegment> nextSegment) {
        endOfSegment_ = endOfSegment;
        curSegment_ = std::move(curSegment);
        nextSegment_ = std::move(nextSegment);
    }

    bool isInRoutingMode() const { return inRoutingMode_; }
    // True when routing from the current location and in routing mode.
    bool isRoutingFromCurLocation() const { return routingFromCurLocation_ && inRoutingMode_; }
    float getCurRouteHeading() const { return curRouteHeading_; }
    bool isEndOfSegment() const { return endOfSegment_; }
    std::shared_ptr<const RouteSegment> getCurSegment() const { return curSegment_; }
    std::shared_ptr<const RouteSegment> getNextSegment() const { return nextSegment_; }

    // Equal when both flags, the heading (as floats: a NaN heading never equals, not even itself) and the
    // end-of-segment flag are equal; the segments take no part.
    // The heading is compared as a float on purpose: NaN is unequal to everything, so a status with a NaN
    // heading is always broadcast as a change.
    bool operator==(const RouteHeadingStatus& other) const {
        return inRoutingMode_ == other.inRoutingMode_ &&
               routingFromCurLocation_ == other.routingFromCurLocation_ &&
               curRouteHeading_ == other.curRouteHeading_ && endOfSegment_ == other.endOfSegment_;
    }
    bool operator!=(const RouteHeadingStatus& other) const { return !(*this == other); }

  private:
    bool inRoutingMode_;
    bool routingFromCurLocation_;
    // Radians, 0 along the map's +y axis, growing clockwise.
    float curRouteHeading_;
    bool endOfSegment_;
    std::shared_ptr<const RouteSegment> curSegment_;
    std::shared_ptr<const RouteSegment> nextSegment_;
};

}  // namespace VelnoraCpp
