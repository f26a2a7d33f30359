/*
 * Turns a position into path updates and finds where on a route or path it lies. The trigger
 * methods ask the subclass for validity and for the update, then hand the result to the listener.
 * The static searches narrow down in steps, from zone to route segment, to a projected point, to
 * an index. They keep no state, so a caller passes its last index as the hint and stores the
 * result.
 */
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimator.h"

#include <vector>

#include "engine/core/models/interfaces/IPosition.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathHook.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/IPathFollowing.h"
#include "engine/utils/helpers/MathCalc.h"

namespace VelnoraCpp {

namespace {

// Map units within which a snapped point counts as lying on a path segment.
constexpr float kOnSegmentTolerance = 0.1F;

bool sameZone(const IZone& a, const IZone& b) {
    return a.getPropertyId() == b.getPropertyId() && a.getBuildingId() == b.getBuildingId() &&
           a.getFloorId() == b.getFloorId();
}

}  // namespace

void BlueDotPathEstimator::triggerPathUpdateEventIfNecessary(const IPosition& position,
                                                             const std::optional<float>& heading) {
    if (!isCurPathValid(position, heading)) triggerPathUpdateEventAlways(position, heading);
}

void BlueDotPathEstimator::triggerPathUpdateEventAlways(const IPosition& position,
                                                        const std::optional<float>& heading) {
    // Made even without a listener, because getPathUpdate also moves the estimator's own path and
    // indexes.
    const std::shared_ptr<PathUpdateEvent> event = getPathUpdate(position, heading);
    if (listener_ != nullptr) listener_->onPathUpdate(event);
}

int32_t BlueDotPathEstimator::getRouteSegmentIdx(const Route& route, const IPosition& position,
                                                 int32_t hint) {
    const IPathFollowing* following = BlueDotPathHook::get();
    if (following == nullptr) return -1;
    const std::vector<std::shared_ptr<RouteSegment>>& segments = following->getSegments(route);
    const auto matches = [following, &segments, &position](int64_t index) {
        if (index < 0 || index >= static_cast<int64_t>(segments.size())) return false;
        const std::shared_ptr<const IPath> segment = following->getPath(segments[index]);
        return segment != nullptr && sameZone(*segment, position);
    };
    // The hint goes first because a route may cross one zone twice: with segments on floors 1, 2,
    // 1 and hint 2, a position on floor 1 stays at 2, while a plain scan would jump back to 0.
    if (matches(hint)) return hint;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (matches(static_cast<int64_t>(i))) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t BlueDotPathEstimator::getSmoothRouteCurveIdx(const Route& route, const IPosition& position,
                                                     int32_t segmentHint, int32_t smoothHint) {
    const int32_t segmentIdx = getRouteSegmentIdx(route, position, segmentHint);
    const IPathFollowing* following = BlueDotPathHook::get();
    if (segmentIdx < 0 || following == nullptr) return 0;
    const std::shared_ptr<const IPath> segment =
        following->getPath(following->getSegments(route)[segmentIdx]);
    if (segment == nullptr) return -1;
    return getSmoothPathCurveIdx(*segment, position, smoothHint);
}

int32_t BlueDotPathEstimator::getSmoothPathCurveIdx(const IPath& path, const IPosition& position,
                                                    int32_t hint) {
    // The position is projected first because a user beside the path would fail the small
    // on-segment tolerance below.
    const std::shared_ptr<Mercator> projection =
        MathCalc::projPointOntoLineSegments(position, path.getPath());
    return getSmoothPathCurveIdxFromSnappedPoint(path, *projection, hint);
}

int32_t BlueDotPathEstimator::getSmoothPathCurveIdxFromSnappedPoint(const IPath& path, const IMercator& point,
                                                                    int32_t hint) {
    const std::vector<Mercator>& points = path.getPath();
    const auto count = static_cast<int64_t>(points.size());
    int64_t start = hint;
    if (start < 0 || start >= count) start = 0;
    // With points at x = 0, 10, 20, 30 and hint 2, x = 25 gives 2 here, while x = 5 is found by
    // the backward loop and gives 1. A point on a shared corner goes to the earlier segment, so x
    // = 10 with hint 0 gives 0. Paths of fewer than two points run neither loop and give -1.
    for (int64_t i = start; i + 1 < count; ++i) {
        if (MathCalc::isPointOnLineSegment(point, points[i], points[i + 1], kOnSegmentTolerance)) {
            return static_cast<int32_t>(i);
        }
    }
    // Backward the answer is the segment's end point, so a point inside the segment that ends at the hint
    // keeps the hint.
    for (int64_t n = start; n >= 1; --n) {
        if (MathCalc::isPointOnLineSegment(point, points[n - 1], points[n], kOnSegmentTolerance)) {
            return static_cast<int32_t>(n);
        }
    }
    return -1;
}

}  // namespace VelnoraCpp
