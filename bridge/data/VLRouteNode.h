#pragma once

// One node of a route as the bridge hands it up: its map position and zone, the entity at the node, the
// engine's node id and map-data level, the landmarks near it, the map rotation for its instruction, the
// instruction itself and, for key points, the engine's distance and time of the key point. Immutable once
// made; copies made by initWithRouteNode share the object-valued fields.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/data/VLEntityZone.h"
#include "bridge/data/VLRouteDistanceTime.h"
#include "bridge/data/VLZone.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLRouteNode : public PlatformObject {
  public:
    ~VLRouteNode() override = default;

    // Keeps `zone` (a null zone is taken as ids 0, 0, 0); the entity zone is a new one with the zone's ids,
    // entity id 0 and map data type 0. `distanceTime` may be null (not a key point, or no estimate).
    static std::shared_ptr<VLRouteNode>
    initWithX_y_zone_nodeId_mapDataType_landmarkEntityIds_mapRotationAngle_isKeyPoint_instructionType_transitionDestinationFloorId_distanceTime_cppLandmarkName(
        double x, double y, std::shared_ptr<VLZone> zone, int32_t nodeId, int64_t mapDataType,
        std::vector<int32_t> landmarkEntityIds, int64_t mapRotationAngle, bool isKeyPoint,
        int32_t instructionType, int64_t transitionDestinationFloorId,
        std::shared_ptr<VLRouteDistanceTime> distanceTime, std::string cppLandmarkName);
    // Keeps `entityZone` (null is taken as ids and entity id 0); the zone is a new one with its three ids.
    // The form the route converter uses.
    static std::shared_ptr<VLRouteNode>
    initWithX_y_entityZone_nodeId_mapDataType_landmarkEntityIds_mapRotationAngle_isKeyPoint_instructionType_transitionDestinationFloorId_distanceTime_cppLandmarkName(
        double x, double y, std::shared_ptr<VLEntityZone> entityZone, int32_t nodeId, int64_t mapDataType,
        std::vector<int32_t> landmarkEntityIds, int64_t mapRotationAngle, bool isKeyPoint,
        int32_t instructionType, int64_t transitionDestinationFloorId,
        std::shared_ptr<VLRouteDistanceTime> distanceTime, std::string cppLandmarkName);
    // A copy of every field of `node`, sharing its zone, entity zone, landmark list and distance/time.
    static std::shared_ptr<VLRouteNode> initWithRouteNode(const VLRouteNode& node);

    // Equal to a route node with the same node id and instruction type, exactly the same x and y, and an
    // entity zone of the same building; the floor and the property take no part.
    bool isEqual(const PlatformObject* other) const override;
    // A hash of the node id, instruction type and building id, so that equal nodes hash alike.
    size_t hash() const override;

    double x() const { return x_; }
    double y() const { return y_; }
    const std::shared_ptr<VLZone>& zone() const { return zone_; }
    const std::shared_ptr<VLEntityZone>& entityZone() const { return entityZone_; }
    int32_t nodeId() const { return nodeId_; }
    // 1 property-level node, 2 building-level node, 0 none.
    int64_t mapDataType() const { return mapDataType_; }
    // Ids of landmark entities near the node, in the engine's order.
    const std::vector<int32_t>& landmarkEntityIds() const { return *landmarkEntityIds_; }
    // Whole degrees, truncated toward zero from the engine's angle.
    int64_t mapRotationAngle() const { return mapRotationAngle_; }
    bool isKeyPoint() const { return isKeyPoint_; }
    // The engine's instruction code (100 start, 200 destination, 300 continue, ...).
    int32_t instructionType() const { return instructionType_; }
    int64_t transitionDestinationFloorId() const { return transitionDestinationFloorId_; }
    // For key points, the engine's distance and time of the key point; null otherwise.
    const std::shared_ptr<VLRouteDistanceTime>& distTime() const { return distTime_; }
    const std::string& cppLandmarkName() const { return *cppLandmarkName_; }
    // The id of the map entity at the node: the entity zone's entity id (0 when the node belongs to none).
    int64_t landmarkEntityId() const { return entityZone_->entityId(); }

  private:
    VLRouteNode() = default;

    double x_ = 0.0;
    double y_ = 0.0;
    std::shared_ptr<VLZone> zone_;
    std::shared_ptr<VLEntityZone> entityZone_;
    int32_t nodeId_ = 0;
    int64_t mapDataType_ = 0;
    std::shared_ptr<const std::vector<int32_t>> landmarkEntityIds_;
    int64_t mapRotationAngle_ = 0;
    bool isKeyPoint_ = false;
    int32_t instructionType_ = 0;
    int64_t transitionDestinationFloorId_ = 0;
    std::shared_ptr<VLRouteDistanceTime> distTime_;
    std::shared_ptr<const std::string> cppLandmarkName_;
};

}  // namespace Velnora
