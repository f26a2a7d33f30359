#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TransitionType.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-routing/models/InstructionType.h"

namespace VelnoraCpp {

class DistanceTime;
class IEntityTypePair;
class IPoint;

// One map node of a route with its turn-by-turn instruction, the entities the instruction names, the map
// rotation angle for that instruction and, for a floor change, the floor it leads to. A value: copies
// copy the node and all added fields. No lock; built and fitted on one thread while its route is built,
// then only read. Map data is read through MapDataManager::getInstance(), which guards its own state.
class RouteNode : public Node {
  public:
    // A copy of the map node with no instruction; the flag has no effect.
    explicit RouteNode(const Node& node, bool flag = false);
    RouteNode(const RouteNode&) = default;
    RouteNode& operator=(const RouteNode&) = default;
    ~RouteNode() override = default;

    // A new route node copied from the map node (as the constructor).
    static std::shared_ptr<RouteNode> clone(const Node& node);

    // Whether the node carries an instruction (its code is not NONE).
    bool isKeyPoint() const { return instructionType_ != InstructionType::NONE; }
    InstructionType getInstructionType() const { return instructionType_; }
    // Sets the code; NONE also clears the angle, the landmarks, the landmark name and the destination
    // floor id (-1).
    void setInstruction(InstructionType instructionType);
    // Chooses the code from this node and its map neighbours (either may be null, which gives NONE): a
    // building entry or exit, a floor change by the node's transition type, CONTINUE after a floor change,
    // or the turn by the signed heading change (20 degrees and more is a turn, above 160 a turn around).
    // A key point then takes the landmarks that RoutingDirections picks.
    void setInstruction(const std::shared_ptr<Node>& previous, const std::shared_ptr<Node>& next);
    // The turn rule alone, for a property-level node with both neighbours given; does nothing otherwise.
    void setPropertyInstruction(const std::shared_ptr<Node>& previous, const std::shared_ptr<Node>& next);

    // The map rotation angle in whole degrees (0 by default).
    float getMapRotationAngle() const { return mapRotationAngle_; }
    void setMapRotationAngle(float angle) { mapRotationAngle_ = angle; }
    // The negated heading from `point` to this node, in degrees rounded to a whole number.
    float getMapRotationAngle(const IPoint& point) const;

    // The custom name of the node (a named start or destination point); empty when it has none.
    std::string getLandmarkName() const;
    void setLandmarkName(const std::string& name);
    // The entities that the instruction refers to.
    const std::vector<int32_t>& getLandmarkEntityIds() const { return landmarkEntityIds_; }
    void setLandmarkEntityIds(std::vector<int32_t> entityIds) { landmarkEntityIds_ = std::move(entityIds); }
    // Clears the landmark list, then adds `entityId` when it is greater than 0.
    void setLandmarkEntityId(int32_t entityId);

    // For a floor-change instruction, the floor the transition leads to; -1 otherwise.
    int32_t getTransitionDestinationFloorId() const { return transitionDestinationFloorId_; }
    void setTransitionDestinationFloorId(int32_t floorId) { transitionDestinationFloorId_ = floorId; }

    // The transition type of the node's entity at its level (property or building), 0 without one or
    // when the map data is not in memory.
    TransitionType getTransitionType() const;
    TransitionType getPropertyTransitionType() const;
    TransitionType getBuildingTransitionType() const;
    // The transition type of a structure entity's sub-entity type (elevator 40, escalator 30, entrance
    // 10, conveyor belt 110, accessible ramp 100, stairs 20); 0 for anything else.
    static TransitionType convertToTransitionType(const IEntityTypePair& entityType);

    // The map node behind this route node, from the property's or the building's map data (loaded when
    // not in memory, which may block); null when it is missing.
    std::shared_ptr<Node> getNode() const;

    // The straight-line estimate from the current user position to this node (real metres at 1 m/s),
    // or null when the engine holds no user position.
    std::shared_ptr<DistanceTime> requestEstimate() const;

  private:
    // getNode(), or a plain copy of this node's map part when the map data lacks it.
    std::shared_ptr<Node> mapNodeOrCopy() const;

    InstructionType instructionType_ = InstructionType::NONE;
    float mapRotationAngle_ = 0.0f;
    std::shared_ptr<std::string> landmarkName_;
    std::vector<int32_t> landmarkEntityIds_;
    int32_t transitionDestinationFloorId_ = -1;
};

}  // namespace VelnoraCpp
