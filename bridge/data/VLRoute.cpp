/*
 * Keeps the parts of a finished route and works out its ids from its end segments. The factory
 * moves its arguments through the constructor into the fields, so the segments and nodes stay
 * shared with whoever else holds them. The id getters read the segment list at each call and
 * ignore the start and destination nodes passed in separately. Nothing here compares the two
 * sources, so startEntityId() can differ from the entity id of startNode().
 */
#include "bridge/data/VLRoute.h"

#include <utility>

namespace Velnora {

VLRoute::VLRoute(std::vector<std::shared_ptr<VLRouteSegment>> segments,
                 std::shared_ptr<VLRouteNode> startNode, std::shared_ptr<VLRouteNode> destinationNode,
                 std::shared_ptr<VLRouteDistanceTime> distTime, std::vector<std::string> alertIds,
                 std::shared_ptr<VLRouteDistanceTime> detourDistanceTime, bool isStartAtUserLocation)
    : segments_(std::move(segments)),
      startNode_(std::move(startNode)),
      destinationNode_(std::move(destinationNode)),
      distTime_(std::move(distTime)),
      alertIds_(std::move(alertIds)),
      detourDistanceTime_(std::move(detourDistanceTime)),
      isStartAtUserLocation_(isStartAtUserLocation) {}

std::shared_ptr<VLRoute> VLRoute::
    initWithRoute_startNode_destinationNode_distTimeEstimate_alertIds_detourDistanceTime_isStartAtUserLocation(
        std::vector<std::shared_ptr<VLRouteSegment>> segments, std::shared_ptr<VLRouteNode> startNode,
        std::shared_ptr<VLRouteNode> destinationNode, std::shared_ptr<VLRouteDistanceTime> distTimeEstimate,
        std::vector<std::string> alertIds, std::shared_ptr<VLRouteDistanceTime> detourDistanceTime,
        bool isStartAtUserLocation) {
    return std::make_shared<VLRoute>(std::move(segments), std::move(startNode), std::move(destinationNode),
                                     std::move(distTimeEstimate), std::move(alertIds),
                                     std::move(detourDistanceTime), isStartAtUserLocation);
}

int64_t VLRoute::propertyId() const {
    // The emptiness test has to come first, because front() on an empty vector is undefined. A
    // null first segment also gives -1, even when later segments are set.
    return segments_.empty() || !segments_.front() ? -1 : segments_.front()->propertyId();
}

int64_t VLRoute::buildingId() const {
    return segments_.empty() || !segments_.front() ? -1 : segments_.front()->buildingId();
}

int64_t VLRoute::floorId() const {
    return segments_.empty() || !segments_.front() ? -1 : segments_.front()->floorId();
}

int64_t VLRoute::startEntityId() const {
    if (segments_.empty() || !segments_.front()) return -1;
    // Null when the segment has no nodes, which gives -1; a node whose entity zone has entity id 0
    // gives 0 instead.
    const auto node = segments_.front()->startNode();
    return node ? node->landmarkEntityId() : -1;
}

int64_t VLRoute::destinationEntityId() const {
    if (segments_.empty() || !segments_.back()) return -1;
    const auto node = segments_.back()->endNode();
    return node ? node->landmarkEntityId() : -1;
}

}  // namespace Velnora
