/*
 * Turns a map node and its two neighbours into a turn-by-turn instruction with landmarks. The
 * three-node check settles property turns first, then building changes, then floor changes, and
 * last turns inside a building; the first rule that fits decides. Codes that are set pass through
 * the one-argument `setInstruction`, whose NONE case wipes the details of an earlier instruction,
 * so landmarks are set after the code. Transition types come from cached map data only, while the
 * landmark step may load data through `getNode`.
 */
#include "engine/map-routing/models/RouteNode.h"

#include <cmath>
#include <optional>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/IEntityTypePair.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyEntities.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingDirections.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Heading changes (radians) that separate going straight, turning and turning around.
constexpr float kStraightThreshold = 0.34906584f;   // 20 degrees
// Both bounds belong to the turns: the comparisons below are strict, so a change equal to either
// threshold is a left or right turn.
constexpr float kTurnAroundThreshold = 2.7925267f;  // 160 degrees
constexpr float kRadiansToDegrees = 57.295776f;

constexpr int32_t kPropertyLevel = 1;
constexpr int32_t kBuildingLevel = 2;

// The turn code of a signed heading change; NONE for a change that is not a number.
InstructionType turnInstruction(float signedChange) {
    // Tested first because comparisons with NaN are false, so NaN would otherwise fall through to
    // TURN_RIGHT, and an infinite change would become TURN_AROUND.
    if (!std::isfinite(signedChange)) return InstructionType::NONE;
    const float magnitude = std::fabs(signedChange);
    if (magnitude < kStraightThreshold) return InstructionType::GO_STRAIGHT;
    if (magnitude > kTurnAroundThreshold) return InstructionType::TURN_AROUND;
    // Negative is left: -1.57 (about -90 degrees) gives TURN_LEFT, +1.57 gives TURN_RIGHT.
    return signedChange < 0.0f ? InstructionType::TURN_LEFT : InstructionType::TURN_RIGHT;
}

// The floor-change code for the direction and the transition type.
InstructionType floorChangeInstruction(bool up, TransitionType type) {
    switch (type) {
        case TransitionType::STAIRS_TYPE:
            return up ? InstructionType::STAIRS_UP : InstructionType::STAIRS_DOWN;
        case TransitionType::ESCALATOR_TYPE:
            return up ? InstructionType::ESCALATOR_UP : InstructionType::ESCALATOR_DOWN;
        case TransitionType::ELEVATOR_TYPE:
            return up ? InstructionType::ELEVATOR_UP : InstructionType::ELEVATOR_DOWN;
        // Transitions without codes of their own, such as ramps, conveyor belts or an unknown
        // type, still tell the user the direction.
        default:
            return up ? InstructionType::GO_UP : InstructionType::GO_DOWN;
    }
}

// The floor number of the floor id in the building's floor map; empty when the floor is not listed.
std::optional<int32_t> floorNumber(const BuildingDataUI& building, int32_t floorId) {
    const auto info = building.getBuildingInfo();
    if (!info) return std::nullopt;
    const auto floor = info->getFloorInfoMap().get(floorId);
    if (!floor) return std::nullopt;
    return floor->getFloorNumber();
}

}  // namespace

RouteNode::RouteNode(const Node& node, bool /*flag*/) : Node(node) {}

// The parameter is seen as a plain Node, so even when the caller passes a RouteNode, its
// instruction and landmarks are left behind and the new node starts from the field defaults.
std::shared_ptr<RouteNode> RouteNode::clone(const Node& node) { return std::make_shared<RouteNode>(node); }

// A code other than NONE leaves the angle, landmarks, name and destination floor as they were, so
// a caller that changes the code must replace whichever of them no longer apply.
void RouteNode::setInstruction(InstructionType instructionType) {
    instructionType_ = instructionType;
    if (instructionType == InstructionType::NONE) {
        mapRotationAngle_ = 0.0f;
        landmarkEntityIds_.clear();
        landmarkName_.reset();
        transitionDestinationFloorId_ = -1;
    }
}

void RouteNode::setInstruction(const std::shared_ptr<Node>& previous, const std::shared_ptr<Node>& next) {
    if (!previous || !next) {
        setInstruction(InstructionType::NONE);
        return;
    }
    if (getMapDataType() == kPropertyLevel && previous->getMapDataType() == kPropertyLevel &&
        next->getMapDataType() == kPropertyLevel) {
        setPropertyInstruction(previous, next);
        return;
    }
    // The exit is put on the last node inside a building and names that building, even when the
    // next node lies in another one. The entry is put on the property node before the door and
    // names the building ahead.
    if (getBuildingId() != next->getBuildingId()) {
        if (getMapDataType() == kPropertyLevel) {
            setInstruction(InstructionType::ENTER_BUILDING);
            setLandmarkEntityId(next->getBuildingId());
        } else if (getMapDataType() == kBuildingLevel) {
            setInstruction(InstructionType::EXIT_BUILDING);
            setLandmarkEntityId(getBuildingId());
        } else {
            setInstruction(InstructionType::NONE);
        }
        return;
    }
    // Reads the cache without loading, so a node whose building is not in memory gets NONE.
    const auto building = MapDataManager::getInstance()->getCachedBuildingDataUi(getBuildingId());
    if (!building) {
        setInstruction(InstructionType::NONE);
        return;
    }
    if (previous->getBuildingId() != getBuildingId()) {
        // Coming from a node without a building, the entry belongs to that previous node by the
        // rule above, so this one stays silent and the entry is not announced twice. Coming
        // straight from another building, the previous node carries the exit and this one the
        // entry.
        if (previous->getBuildingId() == -1) {
            setInstruction(InstructionType::NONE);
        } else {
            setInstruction(InstructionType::ENTER_BUILDING);
            setLandmarkEntityId(getBuildingId());
        }
        return;
    }
    if (next->getFloorId() != getFloorId()) {
        debugLog.v("RouteNode Instructions: Update setTransitionDestinationFloorId: %d", next->getFloorId());
        // Stored before the code is chosen: a floor-change code keeps it, while NONE below resets
        // it to -1.
        setTransitionDestinationFloorId(next->getFloorId());
        // Ids only show that the floor changes; the direction needs the floor numbers. From number
        // 2 to number 5 on an escalator gives ESCALATOR_UP.
        const auto from = floorNumber(*building, getFloorId());
        const auto to = floorNumber(*building, next->getFloorId());
        // A floor missing from the building's floor map gives no direction, as equal numbers do.
        if (!from || !to || *from == *to) {
            setInstruction(InstructionType::NONE);
        } else {
            setInstruction(floorChangeInstruction(*to > *from, getBuildingTransitionType()));
        }
    } else if (previous->getFloorId() != getFloorId()) {
        // The previous node is on another floor, so no turn is measured across the transition.
        setInstruction(InstructionType::CONTINUE);
    } else {
        setInstruction(turnInstruction(MathCalc::headingChange(*previous, *this, *next, true)));
    }
    // Reached only by the floor and turn rules; the building rules returned earlier and keep their
    // single building id. Without an instruction there is nothing to look up, as NONE has already
    // emptied the list.
    if (isKeyPoint()) {
        RoutingDirections directions(MapDataManager::getInstance());
        setLandmarkEntityIds(directions.getInstructionLandmarkEntityIds(previous, mapNodeOrCopy()));
    }
}

void RouteNode::setPropertyInstruction(const std::shared_ptr<Node>& previous,
                                       const std::shared_ptr<Node>& next) {
    if (getMapDataType() != kPropertyLevel || !previous || !next) return;
    // Replaces any earlier code; a heading change that is not finite ends as NONE, and the
    // landmark lookup is then skipped.
    setInstruction(turnInstruction(MathCalc::headingChange(*previous, *this, *next, true)));
    if (isKeyPoint()) {
        RoutingDirections directions(MapDataManager::getInstance());
        setLandmarkEntityIds(directions.getPropertyInstructionLandmarkEntityIds(previous, mapNodeOrCopy()));
    }
}

float RouteNode::getMapRotationAngle(const IPoint& point) const {
    // A heading of 1.5708 gives -90. A result that is not finite becomes 0, so callers can rely on
    // a usable angle.
    const float degrees = -MathCalc::heading(point, *this) * kRadiansToDegrees;
    return std::isfinite(degrees) ? std::round(degrees) : 0.0f;
}

std::string RouteNode::getLandmarkName() const { return landmarkName_ ? *landmarkName_ : std::string(); }

void RouteNode::setLandmarkName(const std::string& name) {
    // Allocates a new string instead of editing the old one, because copies of a node share the
    // pointer and must keep their own name.
    landmarkName_ = std::make_shared<std::string>(name);
}

void RouteNode::setLandmarkEntityId(int32_t entityId) {
    landmarkEntityIds_.clear();
    // Ids of 0 or below, such as the -1 of a node without a building, leave the list empty.
    if (entityId > 0) landmarkEntityIds_.push_back(entityId);
}

TransitionType RouteNode::getTransitionType() const {
    if (getMapDataType() == kPropertyLevel) return getPropertyTransitionType();
    if (getMapDataType() == kBuildingLevel) return getBuildingTransitionType();
    return TransitionType::UNKNOWN_TRANSITION;
}

TransitionType RouteNode::getPropertyTransitionType() const {
    const auto property = MapDataManager::getInstance()->getCachedPropertyData(getPropertyId());
    if (!property || !property->getPropertyEntities()) return TransitionType::UNKNOWN_TRANSITION;
    const auto entity = property->getPropertyEntities()->getEntity(getEntityId());
    return entity ? convertToTransitionType(*entity) : TransitionType::UNKNOWN_TRANSITION;
}

TransitionType RouteNode::getBuildingTransitionType() const {
    const auto building = MapDataManager::getInstance()->getCachedBuildingDataUi(getBuildingId());
    if (!building || !building->getBuildingEntities()) return TransitionType::UNKNOWN_TRANSITION;
    const auto entity = building->getBuildingEntities()->getEntity(getEntityId());
    return entity ? convertToTransitionType(*entity) : TransitionType::UNKNOWN_TRANSITION;
}

TransitionType RouteNode::convertToTransitionType(const IEntityTypePair& entityType) {
    // Sub-type numbers are read only for structure entities; the same number on another kind of
    // entity gives no transition.
    if (!entityType.isStructureType()) return TransitionType::UNKNOWN_TRANSITION;
    switch (entityType.getSubEntityType()) {
        case 200:
            return TransitionType::ELEVATOR_TYPE;
        case 300:
            return TransitionType::ESCALATOR_TYPE;
        case 400:
            return TransitionType::ENTRANCE_EXIT_TYPE;
        case 700:
            return TransitionType::CONVEYOR_BELT_TYPE;
        case 1300:
            return TransitionType::ACCESSIBLE_RAMP_TYPE;
        case 1400:
            return TransitionType::STAIRS_TYPE;
        default:
            return TransitionType::UNKNOWN_TRANSITION;
    }
}

// Unlike the transition getters, this may download the map data, so a call can take long.
std::shared_ptr<Node> RouteNode::getNode() const {
    auto* manager = MapDataManager::getInstance();
    if (getMapDataType() == kPropertyLevel) {
        const auto property = manager->getOrDownloadPropertyData(getPropertyId());
        return property ? property->getNode(getNodeId()) : nullptr;
    }
    if (getMapDataType() == kBuildingLevel) {
        const auto building = manager->getOrDownloadBuildingDataUi(getBuildingId());
        return building ? building->getNode(getNodeId()) : nullptr;
    }
    return nullptr;
}

std::shared_ptr<Node> RouteNode::mapNodeOrCopy() const {
    std::shared_ptr<Node> node = getNode();
    // The fallback copies only the Node part, so the landmark lookup receives a node that is not
    // null, without instruction fields.
    return node ? node : std::make_shared<Node>(*this);
}

std::shared_ptr<DistanceTime> RouteNode::requestEstimate() const {
    // Takes one copy of the position, so the null check and the distance use the same value.
    const std::optional<Position> user = Current::user_position.get();
    if (!user) return nullptr;
    return RoutingHelper::requestEstimate(MathCalc::distance(*user, *this), true);
}

}  // namespace VelnoraCpp
