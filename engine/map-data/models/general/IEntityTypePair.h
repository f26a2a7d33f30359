#pragma once

#include <cstdint>

namespace VelnoraCpp {

// The type and sub-type codes of a map entity, and every question about what kind of thing the entity
// is, decided from those two codes alone. A sub-type code means something only under its entity type
// (300 is an escalator under a structure and a floor boundary under a boundary), so every sub-type
// predicate tests the entity type first. Codes outside the tables below are kept as they are and match
// only the whole-type predicate of their entity type, if any.
class IEntityTypePair {
  public:
    // Entity type codes.
    static constexpr int32_t kTypeBoundary = 100;
    static constexpr int32_t kTypeObstacle = 300;
    static constexpr int32_t kTypePointOfInterest = 400;
    static constexpr int32_t kTypeStructure = 500;

    // Sub-type codes under kTypeBoundary.
    static constexpr int32_t kBoundaryFloor = 300;

    // Sub-type codes under kTypeObstacle.
    static constexpr int32_t kObstacleFurniture = 600;
    static constexpr int32_t kObstacleKiosk = 700;
    static constexpr int32_t kObstacleObstruction = 800;
    static constexpr int32_t kObstacleVegetation = 1100;
    static constexpr int32_t kObstacleWall = 1200;
    static constexpr int32_t kObstacleWater = 1300;

    // Sub-type codes under kTypeStructure.
    static constexpr int32_t kStructureBuilding = 100;
    static constexpr int32_t kStructureElevator = 200;
    static constexpr int32_t kStructureEscalator = 300;
    static constexpr int32_t kStructureEntranceExit = 400;
    static constexpr int32_t kStructureFloorOpening = 500;
    static constexpr int32_t kStructureInaccessible = 600;
    // A transition of no named kind; it has no predicate of its own.
    static constexpr int32_t kStructureOtherTransition = 700;
    static constexpr int32_t kStructureRoom = 800;
    static constexpr int32_t kStructureParking = 900;
    static constexpr int32_t kStructurePathway = 1000;
    static constexpr int32_t kStructurePlatform = 1200;
    static constexpr int32_t kStructureRamp = 1300;
    static constexpr int32_t kStructureStairs = 1400;
    static constexpr int32_t kStructureSteps = 1500;
    static constexpr int32_t kStructureWashroom = 1600;

    virtual ~IEntityTypePair() = default;

    // The entity type code.
    virtual int32_t getEntityType() const = 0;
    // The sub-type code, read under the entity type.
    virtual int32_t getSubEntityType() const = 0;

    // Whole-type predicates: entity type 100, 300, 400 or 500, any sub-type.
    bool isBoundaryType() const;
    bool isObstacleType() const;
    bool isPointOfInterestType() const;
    bool isStructureType() const;

    // Boundary (100) sub-type 300.
    bool isFloorBoundary() const;

    // Obstacle (300) sub-types 600, 700, 800, 1100, 1200, 1300.
    bool isFurniture() const;
    bool isKiosk() const;
    bool isObstruction() const;
    bool isVegetatation() const;
    bool isWall() const;
    bool isWater() const;

    // Structure (500) sub-types 100, 200, 300, 400, 500, 600, 800, 900, 1000, 1200, 1300, 1400, 1500, 1600.
    bool isBuilding() const;
    bool isElevator() const;
    bool isEscalator() const;
    bool isEntranceExit() const;
    bool isFloorOpening() const;
    bool isInaccessible() const;
    bool isRoom() const;
    bool isParking() const;
    bool isPathway() const;
    bool isPlatform() const;
    bool isRamp() const;
    bool isStairs() const;
    bool isSteps() const;
    bool isWashroom() const;

    // A structure through which one changes floor or leaves: elevator, escalator, entrance/exit, the
    // unnamed transition 700, or stairs. Steps and ramps are not transitions.
    bool isTransition() const;

  protected:
    IEntityTypePair() = default;
    IEntityTypePair(const IEntityTypePair&) = default;
    IEntityTypePair& operator=(const IEntityTypePair&) = default;

  private:
    bool isStructureOf(int32_t subType) const { return isStructureType() && getSubEntityType() == subType; }
    bool isObstacleOf(int32_t subType) const { return isObstacleType() && getSubEntityType() == subType; }
};

}  // namespace VelnoraCpp
