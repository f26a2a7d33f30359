/*
 * Picks the likeliest type of a detail and converts between map and floor-change types through two
 * switches that must mirror each other. A map type without a counterpart becomes STABILIZED, which
 * converts back to UNKNOWN_TRANSITION, so a round trip loses it.
 */
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeDetail.h"

namespace VelnoraCpp {

FloorChangeType FloorChangeDetail::getMaximalTransitionType() const {
    FloorChangeType best = FloorChangeType::STABILIZED;
    bool found = false;
    Prob bestProb;
    for (const auto& [type, typeProb] : typeProbs) {
        // `found` admits the first entry whatever its probability, so a map of zeros yields its
        // first type, not STABILIZED. The strict comparison keeps the earlier of two equals: 0.4,
        // 0.7, 0.7 gives the second.
        if (!found || bestProb < typeProb) {
            best = type;
            bestProb = typeProb;
            found = true;
        }
    }
    return best;
}

FloorChangeType FloorChangeDetail::getFloorChangeType(TransitionType type) {
    switch (type) {
        case STAIRS_TYPE:
            return FloorChangeType::STAIRS;
        case ESCALATOR_TYPE:
            return FloorChangeType::ESCALATOR;
        case ELEVATOR_TYPE:
            return FloorChangeType::ELEVATOR;
        case ACCESSIBLE_RAMP_TYPE:
            return FloorChangeType::RAMP;
        default:
            return FloorChangeType::STABILIZED;
    }
}

TransitionType FloorChangeDetail::getTransitionType(FloorChangeType type) {
    switch (type) {
        case FloorChangeType::STAIRS:
            return STAIRS_TYPE;
        case FloorChangeType::ESCALATOR:
            return ESCALATOR_TYPE;
        case FloorChangeType::ELEVATOR:
            return ELEVATOR_TYPE;
        case FloorChangeType::RAMP:
            return ACCESSIBLE_RAMP_TYPE;
        default:
            return UNKNOWN_TRANSITION;
    }
}

}  // namespace VelnoraCpp
