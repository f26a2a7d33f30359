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
    float getRecalculateRouteThMeters() const { return recalculate_route_th_m_; }
    // Distance to the destination at which it counts as reached.
    float getReachDestinationThMeters() const { return reach_destination_th_m_; }
    // Added per floor of difference.
    float getFloorDistancePenaltyMeters() const { return floor_distance_penalty_m_; }
    float getStairsPenaltyMeters() const { return stairs_penalty_m_; }
    float getElevatorPenaltyMeters() const { return elevator_penalty_m_; }
    float getEscalatorPenaltyMeters() const { return escalator_penalty_m_; }
    float getRampPenaltyMeters() const { return ramp_penalty_m_; }
    float getPrimaryEntranceExitPenaltyMeters() const { return primary_entrance_penalty_m_; }
    float getSecondaryEntranceExitPenaltyMeters() const { return secondary_entrance_penalty_m_; }
    float getRestrictedEntranceExitPenaltyMeters() const { return restricted_entrance_penalty_m_; }
    float getEmergencyEntranceExitPenaltyMeters() const { return emergency_entrance_penalty_m_; }
    float getBuildingToBuildingEntranceExitPenaltyMeters() const {
        return building_to_building_entrance_penalty_m_;
    }
    // Smallest area of an entity named in instructions, square metres.
    float getInstructionSearchableEntityMinSizeThMetersSq() const { return instruction_entity_min_size_m2_; }
    // Largest distance of an entity named in instructions.
    float getInstructionSearchableEntityMinDistanceThMeters() const {
        return instruction_entity_min_distance_m_;
    }
    // Distance within which consecutive instructions are merged.
    float getMergeNearbyInstructionsDistTh() const { return merge_nearby_instructions_dist_th_; }
    // Route-lock and recalculation penalties per hex occupancy type.
    const HexPenalties& getRouteLockPenalties() const { return route_lock_penalties_; }
    const HexPenalties& getRecalcPenalties() const { return recalc_penalties_; }

    // The engine type of a message hex occupancy type: 100, 200, 300, 500, 600, 700, 800, 900 and 1000 keep
    // their value, any other value (400 included) is Unset.
    HexOccupancyType getHexOccupancyType(PositioningProto::HexOccupancyType type) const;

  private:
    float recalculate_route_th_m_;
    float reach_destination_th_m_;
    float floor_distance_penalty_m_;
    float stairs_penalty_m_;
    float elevator_penalty_m_;
    float escalator_penalty_m_;
    float ramp_penalty_m_;
    float primary_entrance_penalty_m_;
    float secondary_entrance_penalty_m_;
    float restricted_entrance_penalty_m_;
    float emergency_entrance_penalty_m_;
    float building_to_building_entrance_penalty_m_;
    float instruction_entity_min_size_m2_;
    float instruction_entity_min_distance_m_;
    float merge_nearby_instructions_dist_th_;
    HexPenalties route_lock_penalties_;
    HexPenalties recalc_penalties_;
};

}  // namespace VelnoraCpp
