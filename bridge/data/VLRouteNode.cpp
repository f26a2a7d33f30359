/*
 * Builds route nodes and defines when two of them count as equal. The entity-zone factory
 * delegates to the zone factory, which fills the private fields of a fresh node, and then swaps in
 * the caller's entity zone. Both leave the zone, entity zone, landmark list and name non-null, and
 * the getters, isEqual and hash rely on that when they dereference them without a test.
 */
#include "bridge/data/VLRouteNode.h"

#include <utility>

#include "bridge/utils/VLHashCombine.h"

namespace Velnora {

std::shared_ptr<VLRouteNode> VLRouteNode::
    initWithX_y_zone_nodeId_mapDataType_landmarkEntityIds_mapRotationAngle_isKeyPoint_instructionType_transitionDestinationFloorId_distanceTime_cppLandmarkName(
        double x, double y, std::shared_ptr<VLZone> zone, int32_t nodeId, int64_t mapDataType,
        std::vector<int32_t> landmarkEntityIds, int64_t mapRotationAngle, bool isKeyPoint,
        int32_t instructionType, int64_t transitionDestinationFloorId,
        std::shared_ptr<VLRouteDistanceTime> distanceTime, std::string cppLandmarkName) {
    if (!zone) zone = std::make_shared<VLZone>();
    // Must be built while `zone` still holds its pointer: the move into the node further down
    // leaves the parameter null.
    auto entityZone =
        std::make_shared<VLEntityZone>(zone->propertyId(), zone->buildingId(), zone->floorId(), 0);
    // The constructor is private, so std::make_shared cannot reach it and the node is created with
    // new.
    std::shared_ptr<VLRouteNode> node(new VLRouteNode());
    node->x_ = x;
    node->y_ = y;
    node->zone_ = std::move(zone);
    node->entityZone_ = std::move(entityZone);
    node->nodeId_ = nodeId;
    node->mapDataType_ = mapDataType;
    // Held as a shared pointer to const, so that copies of the node share one list and none of
    // them can change it for the others.
    node->landmarkEntityIds_ = std::make_shared<const std::vector<int32_t>>(std::move(landmarkEntityIds));
    node->mapRotationAngle_ = mapRotationAngle;
    node->isKeyPoint_ = isKeyPoint;
    node->instructionType_ = instructionType;
    node->transitionDestinationFloorId_ = transitionDestinationFloorId;
    node->distTime_ = std::move(distanceTime);
    node->cppLandmarkName_ = std::make_shared<const std::string>(std::move(cppLandmarkName));
    return node;
}

std::shared_ptr<VLRouteNode> VLRouteNode::
    initWithX_y_entityZone_nodeId_mapDataType_landmarkEntityIds_mapRotationAngle_isKeyPoint_instructionType_transitionDestinationFloorId_distanceTime_cppLandmarkName(
        double x, double y, std::shared_ptr<VLEntityZone> entityZone, int32_t nodeId, int64_t mapDataType,
        std::vector<int32_t> landmarkEntityIds, int64_t mapRotationAngle, bool isKeyPoint,
        int32_t instructionType, int64_t transitionDestinationFloorId,
        std::shared_ptr<VLRouteDistanceTime> distanceTime, std::string cppLandmarkName) {
    if (!entityZone) entityZone = std::make_shared<VLEntityZone>();
    auto node =
        initWithX_y_zone_nodeId_mapDataType_landmarkEntityIds_mapRotationAngle_isKeyPoint_instructionType_transitionDestinationFloorId_distanceTime_cppLandmarkName(
            x, y, VLZone::initWithZone(*entityZone), nodeId, mapDataType, std::move(landmarkEntityIds),
            mapRotationAngle, isKeyPoint, instructionType, transitionDestinationFloorId,
            std::move(distanceTime), std::move(cppLandmarkName));
    // Replaces the entity zone made by the zone factory, whose entity id is 0. Without this step
    // an entity zone with entity id 42 would be lost and landmarkEntityId() would return 0.
    node->entityZone_ = std::move(entityZone);
    return node;
}

std::shared_ptr<VLRouteNode> VLRouteNode::initWithRouteNode(const VLRouteNode& node) {
    return std::shared_ptr<VLRouteNode>(new VLRouteNode(node));
}

bool VLRouteNode::isEqual(const PlatformObject* other) const {
    // The cast gives null both for a null `other` and for an object of another type, so either
    // compares unequal.
    const auto* node = dynamic_cast<const VLRouteNode*>(other);
    return node != nullptr && node->nodeId_ == nodeId_ && node->instructionType_ == instructionType_ &&
           node->x_ == x_ && node->y_ == y_ && node->entityZone_->buildingId() == entityZone_->buildingId();
}

size_t VLRouteNode::hash() const {
    // Position is left out, so nodes that differ only in x or y share a hash and isEqual tells
    // them apart. A field that isEqual ignores, such as the floor id, must not be added, or equal
    // nodes could hash differently.
    return VLHashCombine::of({nodeId_, instructionType_, entityZone_->buildingId()});
}

}  // namespace Velnora
