/*
 * Turns the engine's progress record into the bridge's own value. Indices are copied, while the
 * route, current segment, paths and estimates pass through converters that make bridge objects.
 * The short overload supplies the standard segment converter and the longer one does the work, so
 * both fill the same fields. A third factory skips the engine record and takes a bridge route that
 * already exists.
 */
#include "bridge/data/VLRouteUserProgress.h"

#include <utility>

#include "bridge/converter/VLRouteDistanceTimeConverter.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteSegment.h"

namespace Velnora {

namespace {

// Makes a new point for each engine point and keeps the order; an empty path gives an empty
// vector, not null.
std::vector<std::shared_ptr<VLMercator>> points(const std::vector<VelnoraCpp::Mercator>& path) {
    std::vector<std::shared_ptr<VLMercator>> result;
    result.reserve(path.size());
    for (const auto& point : path)
        result.push_back(VLMercator::initWithX_y_z(point.getX(), point.getY(), point.getZ()));
    return result;
}

}  // namespace

std::shared_ptr<VLRouteUserProgress> VLRouteUserProgress::initWithCppClass(
    const VelnoraCpp::RouteUserProgress& progress) {
    return initWithCppClass(progress, &VLRouteResponseConverter::convertFromCppRouteSegment);
}

std::shared_ptr<VLRouteUserProgress> VLRouteUserProgress::initWithCppClass(
    const VelnoraCpp::RouteUserProgress& progress,
    const VLRouteResponseConverter::SegmentConverter& convertSegment) {
    std::shared_ptr<VLRouteUserProgress> value(new VLRouteUserProgress());
    value->smoothRouteProgressIndex_ = progress.getSmoothRouteProgressIndex();
    value->routeSegmentProgressIndex_ = progress.getRouteSegmentProgressIndex();
    value->nextKeyNodeIndex_ = progress.getNextKeyNodeIndex();
    // Without a current route `route_` stays null, but the indices above are set all the same, so
    // a reader must check the route before using them to look anything up.
    if (const auto route = progress.getCurrentRoute()) {
        value->route_ = VLRouteResponseConverter::convertFromCppRoute(*route, convertSegment);
    }
    // This conversion is separate from the one inside the route. Whether the result is the same
    // object as an entry of the route's segments depends on `convertSegment`; compare by pointer
    // only with a converter that reuses its results. The route is converted first, so such a
    // converter has already met the route's segments by now.
    if (const auto segment = progress.getCurrentSegment()) value->currentSegment_ = convertSegment(segment);
    value->visitedPathOfCurrentSegment_ = points(progress.getVisitedPathOfCurrentSegment());
    value->upcomingPathOfCurrentSegment_ = points(progress.getUpcomingPathOfCurrentSegment());
    value->distanceTimeToNextKeyPoint_ = VLRouteDistanceTimeConverter::convertFromRouteDistanceTimePtr(
        progress.getDistanceTimeToNextKeyPoint());
    value->distanceTimeToRoute_ =
        VLRouteDistanceTimeConverter::convertFromRouteDistanceTimePtr(progress.getUserDistanceTimeToRoute());
    value->distanceTimeToEndOfRoute_ =
        VLRouteDistanceTimeConverter::convertFromRouteDistanceTimePtr(progress.getDistanceTimeToEndOfRoute());
    return value;
}

std::shared_ptr<VLRouteUserProgress> VLRouteUserProgress::initWithRoute_segment_smooth_keyNode(
    std::shared_ptr<VLRoute> route, int32_t segment, int32_t smooth, int32_t keyNode) {
    // The segment index does not set the current segment: getCurrentSegment() stays null here even
    // when `segment` names a valid entry of the route.
    std::shared_ptr<VLRouteUserProgress> value(new VLRouteUserProgress());
    value->route_ = std::move(route);
    value->routeSegmentProgressIndex_ = segment;
    value->smoothRouteProgressIndex_ = smooth;
    value->nextKeyNodeIndex_ = keyNode;
    return value;
}

}  // namespace Velnora
