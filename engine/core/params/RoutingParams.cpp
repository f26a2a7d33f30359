#include "engine/core/params/RoutingParams.h"

namespace VelnoraCpp {

RoutingParams::RoutingParams(const PositioningProto::RoutingParams& message)
    : recalculate_route_th_m_(message.recalculateroutethmeters()),
      reach_destination_th_m_(message.reachdestinationthmeters()),
      floor_distance_penalty_m_(message.routingfloordistancepenaltymeters()),
      stairs_penalty_m_(message.routingstairspenaltymeters()),
      elevator_penalty_m_(message.routingelevatorpenaltymeters()),
      escalator_penalty_m_(message.routingescalatorpenaltymeters()),
      ramp_penalty_m_(message.routingramppenaltymeters()),
      primary_entrance_penalty_m_(message.routingprimaryentranceexitpenaltymeters()),
      secondary_entrance_penalty_m_(message.routingsecondaryentranceexitpenaltymeters()),
      restricted_entrance_penalty_m_(message.routingrestrictedentranceexitpenaltymeters()),
      emergency_entrance_penalty_m_(message.routingemergencyentranceexitpenaltymeters()),
      building_to_building_entrance_penalty_m_(message.routingbuildingtobuildingentranceexitpenaltymeters()),
      instruction_entity_min_size_m2_(message.routinginstructionsearchableentityminsizethmeterssq()),
      instruction_entity_min_distance_m_(message.routinginstructionsearchableentitymindistancethmeters()),
      merge_nearby_instructions_dist_th_(
          message.has_mergenearbyinstructionsdistth() ? message.mergenearbyinstructionsdistth() : 5.0f) {
    for (const auto& pair : message.hextypedistancepenaltymeters()) {
        const HexOccupancyType type = getHexOccupancyType(pair.key());
        // emplace keeps an existing entry: the first pair of a type counts.
        route_lock_penalties_.emplace(type, pair.value().penalty_routelock());
        recalc_penalties_.emplace(type, pair.value().penalty_recalc());
    }
}

HexOccupancyType RoutingParams::getHexOccupancyType(PositioningProto::HexOccupancyType type) const {
    switch (type) {
        case PositioningProto::HEX_OCCUPANCY_TYPE_100:
        case PositioningProto::HEX_OCCUPANCY_TYPE_200:
        case PositioningProto::HEX_OCCUPANCY_TYPE_300:
        case PositioningProto::HEX_OCCUPANCY_TYPE_500:
        case PositioningProto::HEX_OCCUPANCY_TYPE_600:
        case PositioningProto::HEX_OCCUPANCY_TYPE_700:
        case PositioningProto::HEX_OCCUPANCY_TYPE_800:
        case PositioningProto::HEX_OCCUPANCY_TYPE_900:
        case PositioningProto::HEX_OCCUPANCY_TYPE_1000:
            return static_cast<HexOccupancyType>(type);
        default:
            return HexOccupancyType::Unset;
    }
}

}  // namespace VelnoraCpp
