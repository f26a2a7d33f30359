/*
 * Holds one stretch of a route and derives its end nodes and bounding rectangle from the node list
 * at each call. The smoothed path is only stored and handed out. Null entries in the node list are
 * tolerated by bounds(), which skips them, but startNode() and endNode() return them as they are,
 * so a null result does not prove that the list is empty.
 */
#include "bridge/data/VLRouteSegment.h"

#include <algorithm>
#include <utility>

namespace Velnora {

VLRouteSegment::VLRouteSegment(std::vector<std::shared_ptr<VLRouteNode>> routeNodes,
                               std::vector<std::shared_ptr<VLMercator>> smoothedRouteNodes,
                               int32_t segmentType, int32_t transitionType, int32_t propertyId,
                               int32_t buildingId, int32_t floorId)
    : routeNodes_(std::move(routeNodes)),
      smoothedRouteNodes_(std::move(smoothedRouteNodes)),
      segmentType_(segmentType),
      transitionType_(transitionType),
      propertyId_(propertyId),
      buildingId_(buildingId),
      floorId_(floorId) {}

std::shared_ptr<VLRouteSegment> VLRouteSegment::
    initWithRouteNodes_smoothedRouteNodes_segmentType_transitionType_propertyId_buildingId_floorId(
        std::vector<std::shared_ptr<VLRouteNode>> routeNodes,
        std::vector<std::shared_ptr<VLMercator>> smoothedRouteNodes, int32_t segmentType,
        int32_t transitionType, int32_t propertyId, int32_t buildingId, int32_t floorId) {
    return std::make_shared<VLRouteSegment>(std::move(routeNodes), std::move(smoothedRouteNodes), segmentType,
                                            transitionType, propertyId, buildingId, floorId);
}

std::shared_ptr<VLRouteNode> VLRouteSegment::startNode() const {
    return routeNodes_.empty() ? nullptr : routeNodes_.front();
}

std::shared_ptr<VLRouteNode> VLRouteSegment::endNode() const {
    return routeNodes_.empty() ? nullptr : routeNodes_.back();
}

// Grows a rectangle node by node. Nodes at (5, 7) and (3, 9) give first (5, 7, 5, 7) and then
// minimum (3, 7) and maximum (5, 9).
std::shared_ptr<VLRegion> VLRouteSegment::bounds() const {
    auto region = std::make_shared<VLRegion>();
    // Stays true until a non-null node is found, which need not be the one at index 0.
    bool first = true;
    for (const auto& node : routeNodes_) {
        if (!node) continue;
        // The first node sets all four edges. Starting from the zero rectangle instead would pull
        // the origin into the result, so a lone node at (5, 7) would get a minimum of (0, 0).
        if (first) {
            *region = VLRegion(node->x(), node->y(), node->x(), node->y());
            first = false;
            continue;
        }
        region->setMinX(std::min(region->minX(), node->x()));
        region->setMinY(std::min(region->minY(), node->y()));
        region->setMaxX(std::max(region->maxX(), node->x()));
        region->setMaxY(std::max(region->maxY(), node->y()));
    }
    return region;
}

}  // namespace Velnora
