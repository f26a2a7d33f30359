#include "engine/map-data/models/general/IEntityTypePair.h"

namespace VelnoraCpp {

bool IEntityTypePair::isBoundaryType() const { return getEntityType() == kTypeBoundary; }
bool IEntityTypePair::isObstacleType() const { return getEntityType() == kTypeObstacle; }
bool IEntityTypePair::isPointOfInterestType() const { return getEntityType() == kTypePointOfInterest; }
bool IEntityTypePair::isStructureType() const { return getEntityType() == kTypeStructure; }

bool IEntityTypePair::isFloorBoundary() const {
    return isBoundaryType() && getSubEntityType() == kBoundaryFloor;
}

bool IEntityTypePair::isFurniture() const { return isObstacleOf(kObstacleFurniture); }
bool IEntityTypePair::isKiosk() const { return isObstacleOf(kObstacleKiosk); }
bool IEntityTypePair::isObstruction() const { return isObstacleOf(kObstacleObstruction); }
bool IEntityTypePair::isVegetatation() const { return isObstacleOf(kObstacleVegetation); }
bool IEntityTypePair::isWall() const { return isObstacleOf(kObstacleWall); }
bool IEntityTypePair::isWater() const { return isObstacleOf(kObstacleWater); }

bool IEntityTypePair::isBuilding() const { return isStructureOf(kStructureBuilding); }
bool IEntityTypePair::isElevator() const { return isStructureOf(kStructureElevator); }
bool IEntityTypePair::isEscalator() const { return isStructureOf(kStructureEscalator); }
bool IEntityTypePair::isEntranceExit() const { return isStructureOf(kStructureEntranceExit); }
bool IEntityTypePair::isFloorOpening() const { return isStructureOf(kStructureFloorOpening); }
bool IEntityTypePair::isInaccessible() const { return isStructureOf(kStructureInaccessible); }
bool IEntityTypePair::isRoom() const { return isStructureOf(kStructureRoom); }
bool IEntityTypePair::isParking() const { return isStructureOf(kStructureParking); }
bool IEntityTypePair::isPathway() const { return isStructureOf(kStructurePathway); }
bool IEntityTypePair::isPlatform() const { return isStructureOf(kStructurePlatform); }
bool IEntityTypePair::isRamp() const { return isStructureOf(kStructureRamp); }
bool IEntityTypePair::isStairs() const { return isStructureOf(kStructureStairs); }
bool IEntityTypePair::isSteps() const { return isStructureOf(kStructureSteps); }
bool IEntityTypePair::isWashroom() const { return isStructureOf(kStructureWashroom); }

bool IEntityTypePair::isTransition() const {
    if (!isStructureType()) return false;
    switch (getSubEntityType()) {
        case kStructureElevator:
        case kStructureEscalator:
        case kStructureEntranceExit:
        case kStructureOtherTransition:
        case kStructureStairs:
            return true;
        default:
            return false;
    }
}

}  // namespace VelnoraCpp
