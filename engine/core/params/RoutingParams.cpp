/*
 * Copies the routing distances and penalties from the message and builds two penalty tables keyed
 * by the engine's hex type. Both penalties of a message pair go in under the same converted key,
 * so the two tables hold the same types. Of the plain values only the merge distance has a
 * fallback of its own.
 */
#include "engine/core/params/RoutingParams.h"

namespace VelnoraCpp {

RoutingParams::RoutingParams(const PositioningProto::RoutingParams& message)
    : recalculateRouteThM_(message.recalculateroutethmeters()),
      reachDestinationThM_(message.reachdestinationthmeters()),
      floorDistancePenaltyM_(message.routingfloordistancepenaltymeters()),
      stairsPenaltyM_(message.routingstairspenaltymeters()),
      elevatorPenaltyM_(message.routingelevatorpenaltymeters()),
      escalatorPenaltyM_(message.routingescalatorpenaltymeters()),
      rampPenaltyM_(message.routingramppenaltymeters()),
      primaryEntrancePenaltyM_(message.routingprimaryentranceexitpenaltymeters()),
      secondaryEntrancePenaltyM_(message.routingsecondaryentranceexitpenaltymeters()),
      restrictedEntrancePenaltyM_(message.routingrestrictedentranceexitpenaltymeters()),
      emergencyEntrancePenaltyM_(message.routingemergencyentranceexitpenaltymeters()),
      buildingToBuildingEntrancePenaltyM_(message.routingbuildingtobuildingentranceexitpenaltymeters()),
      instructionEntityMinSizeM2_(message.routinginstructionsearchableentityminsizethmeterssq()),
      instructionEntityMinDistanceM_(message.routinginstructionsearchableentitymindistancethmeters()),
      mergeNearbyInstructionsDistTh_(
          message.has_mergenearbyinstructionsdistth() ? message.mergenearbyinstructionsdistth() : 5.0f) {
    for (const auto& pair : message.hextypedistancepenaltymeters()) {
        // Different message types can meet on one key: if a pair of type 400 is followed by
        // another unlisted type, both convert to Unset and the penalties of the 400 pair stay.
        const HexOccupancyType type = getHexOccupancyType(pair.key());
        // emplace keeps an existing entry: the first pair of a type counts.
        routeLockPenalties_.emplace(type, pair.value().penalty_routelock());
        // Skips the same pairs as the line above, so the two penalties of a type come from one
        // pair.
        recalcPenalties_.emplace(type, pair.value().penalty_recalc());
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
            // The cast carries the number over unchanged, so both enums must use the same numbers
            // for the listed types. A new type needs a case here, or its penalties end up under
            // Unset.
            return static_cast<HexOccupancyType>(type);
        default:
            return HexOccupancyType::Unset;
    }
}

}  // namespace VelnoraCpp
