#pragma once

// A stretch of route on one floor (or, at property level, up to a property transition): its nodes, its
// smoothed path as map points, the engine's segment type, the transition that ends it and its zone.
// Immutable once made.

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLRegion.h"
#include "bridge/data/VLRouteNode.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLRouteSegment : public PlatformObject {
  public:
    VLRouteSegment(std::vector<std::shared_ptr<VLRouteNode>> routeNodes,
                   std::vector<std::shared_ptr<VLMercator>> smoothedRouteNodes, int32_t segmentType,
                   int32_t transitionType, int32_t propertyId, int32_t buildingId, int32_t floorId);
    ~VLRouteSegment() override = default;

    // A new segment keeping both arrays; the ids are widened with their sign.
    static std::shared_ptr<VLRouteSegment>
    initWithRouteNodes_smoothedRouteNodes_segmentType_transitionType_propertyId_buildingId_floorId(
        std::vector<std::shared_ptr<VLRouteNode>> routeNodes,
        std::vector<std::shared_ptr<VLMercator>> smoothedRouteNodes, int32_t segmentType,
        int32_t transitionType, int32_t propertyId, int32_t buildingId, int32_t floorId);

    const std::vector<std::shared_ptr<VLRouteNode>>& routeNodes() const { return routeNodes_; }
    const std::vector<std::shared_ptr<VLMercator>>& smoothedRouteNodes() const { return smoothedRouteNodes_; }
    int32_t segmentType() const { return segmentType_; }
    int32_t transitionType() const { return transitionType_; }
    int64_t propertyId() const { return propertyId_; }
    int64_t buildingId() const { return buildingId_; }
    int64_t floorId() const { return floorId_; }

    // The first and the last node; null without nodes.
    std::shared_ptr<VLRouteNode> startNode() const;
    std::shared_ptr<VLRouteNode> endNode() const;
    // A new rectangle around the nodes (the smoothed points take no part); (0, 0, 0, 0) without nodes.
    std::shared_ptr<VLRegion> bounds() const;

  private:
    std::vector<std::shared_ptr<VLRouteNode>> routeNodes_;
    std::vector<std::shared_ptr<VLMercator>> smoothedRouteNodes_;
    int32_t segmentType_ = 0;
    int32_t transitionType_ = 0;
    int64_t propertyId_ = 0;
    int64_t buildingId_ = 0;
    int64_t floorId_ = 0;
};

}  // namespace Velnora
