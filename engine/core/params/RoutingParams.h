#pragma once

#include <unordered_map>

#include "engine/hex-processing/HexOccupancyType.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// The distances and penalties of routing in a building, all in real metres. A value type, read-only once
// built.
class RoutingParams {
  public:
    // Penalty per hex occupancy type.
    using HexPenalties = std::unordered_map<HexOccupancyType, float>;

    // The message's values as it holds them (0 when absent), the merge distance 5 m when absent; of two hex
    // penalty pairs whose types convert to the same key the first counts.
    explicit RoutingParams(const PositioningProto::RoutingParams& message);
    virtual ~RoutingParams() = default;

    // Distance from the route beyond which the route is recalculated.
    float getRecalculateRouteThMeters() const { return recalculateRouteThM_; }
    // Distance to the destination at which it counts as reached.
    float getReachDestinationThMeters() const { return reachDestinationThM_; }
    // Added per floor of difference.
    float getFloorDistancePenaltyMeters() const { return floorDistancePenaltyM_; }
    float getStairsPenaltyMeters() const { return stairsPenaltyM_; }
    float getElevatorPenaltyMeters() const { return elevatorPenaltyM_; }
    float getEscalatorPenaltyMeters() const { return escalatorPenaltyM_; }
    float getRampPenaltyMeters() const { return rampPenaltyM_; }
    float getPrimaryEntranceExitPenaltyMeters() const { return primaryEntrancePenaltyM_; }
    float getSecondaryEntranceExitPenaltyMeters() const { return secondaryEntrancePenaltyM_; }
    float getRestrictedEntranceExitPenaltyMeters() const { return restrictedEntrancePenaltyM_; }
    float getEmergencyEntranceExitPenaltyMeters() const { return emergencyEntrancePenaltyM_; }
    float getBuildingToBuildingEntranceExitPenaltyMeters() const {
        return buildingToBuildingEntrancePenaltyM_;
    }
    // Smallest area of an entity named in instructions, square metres.
    float getInstructionSearchableEntityMinSizeThMetersSq() const { return instructionEntityMinSizeM2_; }
    // Largest distance of an entity named in instructions.
    float getInstructionSearchableEntityMinDistanceThMeters() const { return instructionEntityMinDistanceM_; }
    // Distance within which consecutive instructions are merged.
    float getMergeNearbyInstructionsDistTh() const { return mergeNearbyInstructionsDistTh_; }
    // Route-lock and recalculation penalties per hex occupancy type.
    const HexPenalties& getRouteLockPenalties() const { return routeLockPenalties_; }
    const HexPenalties& getRecalcPenalties() const { return recalcPenalties_; }

    // The engine type of a message hex occupancy type: 100, 200, 300, 500, 600, 700, 800, 900 and 1000 keep
    // their value, any other value (400 included) is Unset.
    HexOccupancyType getHexOccupancyType(PositioningProto::HexOccupancyType type) const;

  private:
    float recalculateRouteThM_;
    float reachDestinationThM_;
    float floorDistancePenaltyM_;
    float stairsPenaltyM_;
    float elevatorPenaltyM_;
    float escalatorPenaltyM_;
    float rampPenaltyM_;
    float primaryEntrancePenaltyM_;
    float secondaryEntrancePenaltyM_;
    float restrictedEntrancePenaltyM_;
    float emergencyEntrancePenaltyM_;
    float buildingToBuildingEntrancePenaltyM_;
    float instructionEntityMinSizeM2_;
    float instructionEntityMinDistanceM_;
    float mergeNearbyInstructionsDistTh_;
    HexPenalties routeLockPenalties_;
    HexPenalties recalcPenalties_;
};

}  // namespace VelnoraCpp
