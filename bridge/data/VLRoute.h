#pragma once

// One route as the bridge hands it up: its segments in order, the start and destination nodes as the
// engine reports them, its distance and time, the engine's detour estimate ((0, 0) without a detour), the
// ids of the alerts that affect it and whether it starts at the user's position. Immutable once made.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/data/VLRouteDistanceTime.h"
#include "bridge/data/VLRouteNode.h"
#include "bridge/data/VLRouteSegment.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLRoute : public PlatformObject {
  public:
    VLRoute(std::vector<std::shared_ptr<VLRouteSegment>> segments, std::shared_ptr<VLRouteNode> startNode,
            std::shared_ptr<VLRouteNode> destinationNode, std::shared_ptr<VLRouteDistanceTime> distTime,
            std::vector<std::string> alertIds, std::shared_ptr<VLRouteDistanceTime> detourDistanceTime,
            bool isStartAtUserLocation);
    ~VLRoute() override = default;

    // A new route keeping every object it is given; the first argument is the array of segments.
    static std::shared_ptr<VLRoute>
    initWithRoute_startNode_destinationNode_distTimeEstimate_alertIds_detourDistanceTime_isStartAtUserLocation(
        std::vector<std::shared_ptr<VLRouteSegment>> segments, std::shared_ptr<VLRouteNode> startNode,
        std::shared_ptr<VLRouteNode> destinationNode, std::shared_ptr<VLRouteDistanceTime> distTimeEstimate,
        std::vector<std::string> alertIds, std::shared_ptr<VLRouteDistanceTime> detourDistanceTime,
        bool isStartAtUserLocation);

    const std::vector<std::shared_ptr<VLRouteSegment>>& segments() const { return segments_; }
    const std::shared_ptr<VLRouteNode>& startNode() const { return startNode_; }
    const std::shared_ptr<VLRouteNode>& destinationNode() const { return destinationNode_; }
    const std::shared_ptr<VLRouteDistanceTime>& distTime() const { return distTime_; }
    const std::shared_ptr<VLRouteDistanceTime>& detourDistanceTime() const { return detourDistanceTime_; }
    const std::vector<std::string>& alertIds() const { return alertIds_; }
    bool isStartAtUserLocation() const { return isStartAtUserLocation_; }

    // The ids of the first segment; -1 without segments.
    int64_t propertyId() const;
    int64_t buildingId() const;
    int64_t floorId() const;
    // The entity id (landmarkEntityId) of the first node of the first segment, and of the last node of
    // the last segment; -1 without segments or when that segment has no nodes.
    int64_t startEntityId() const;
    int64_t destinationEntityId() const;

  private:
    std::vector<std::shared_ptr<VLRouteSegment>> segments_;
    std::shared_ptr<VLRouteNode> startNode_;
    std::shared_ptr<VLRouteNode> destinationNode_;
    std::shared_ptr<VLRouteDistanceTime> distTime_;
    std::vector<std::string> alertIds_;
    std::shared_ptr<VLRouteDistanceTime> detourDistanceTime_;
    bool isStartAtUserLocation_ = false;
};

}  // namespace Velnora
