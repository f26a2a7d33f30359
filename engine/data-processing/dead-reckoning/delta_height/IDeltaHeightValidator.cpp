/*
 * Supplies the floor tables and the type and weight conversions that a validator builds on. Floor
 * numbers are derived from the building info first; the heights between neighbouring floors are
 * then derived from those numbers and the building's transitions. The functions keep no state and
 * write their results into the caller's tables, so any locking is up to the caller.
 */
#include "engine/data-processing/dead-reckoning/delta_height/IDeltaHeightValidator.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/BuildingTransitions.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/Transition.h"

namespace VelnoraCpp {

// A transition counts in its own direction, and backwards only when it is reversible. The height
// from floor 1 to 2 may therefore come from a one-way transition that the way from 2 to 1 cannot
// use.
bool IDeltaHeightValidator::doesTransitionMatch(int32_t fromFloorId, int32_t toFloorId,
                                                const Transition& transition) {
    if (transition.getStartFloorId() == fromFloorId && transition.getEndFloorId() == toFloorId) return true;
    return transition.isReversible() && transition.getEndFloorId() == fromFloorId &&
           transition.getStartFloorId() == toFloorId;
}

FloorChangeType IDeltaHeightValidator::findBestTypeMatch(const DeltaHeightTypeWeights& weights) {
    FloorChangeType best = FloorChangeType::STABILIZED;
    float bestWeight = 0.0F;
    for (const auto& [type, weight] : weights) {
        // Only a strictly larger weight wins, so zero, negative and NaN weights are passed over,
        // and on a tie the type met first stays. Empty weights give STABILIZED.
        if (weight > bestWeight) {
            best = convertType(type);
            bestWeight = weight;
        }
    }
    return best;
}

FloorChangeType IDeltaHeightValidator::convertType(DeltaHeightType type) {
    switch (type) {
        case DeltaHeightType::STAIRS:
            return FloorChangeType::STAIRS;
        case DeltaHeightType::ESCALATOR:
            return FloorChangeType::ESCALATOR;
        case DeltaHeightType::ELEVATOR:
            return FloorChangeType::ELEVATOR;
        case DeltaHeightType::RAMP:
            return FloorChangeType::RAMP;
        default:
            return FloorChangeType::STABILIZED;
    }
}

void IDeltaHeightValidator::buildFloorNumbers(const BuildingInfo& buildingInfo, FloorNumbers& floorIdToNumber,
                                              FloorNumbers& floorNumberToId) {
    floorIdToNumber.clear();
    floorNumberToId.clear();
    for (const auto& [floorId, floorInfo] : buildingInfo.getFloorInfoMap()) {
        if (floorInfo == nullptr) continue;
        floorIdToNumber[floorId] = floorInfo->getFloorNumber();
        // If two floors share a number, both keep their entry by id, but the number leads to the
        // floor visited last.
        floorNumberToId[floorInfo->getFloorNumber()] = floorId;
    }
}

// Needs the tables from `buildFloorNumbers`. Neighbours are floors whose numbers differ by exactly
// 1: with floors 0 and 2 but no 1, neither gets an entry towards the other, and a walk ends there.
void IDeltaHeightValidator::buildFloorHeights(const BuildingTransitions& transitions, float defaultHeight,
                                              const FloorNumbers& floorIdToNumber,
                                              const FloorNumbers& floorNumberToId,
                                              FloorHeights& floorHeightUp, FloorHeights& floorHeightDown) {
    floorHeightUp.clear();
    floorHeightDown.clear();
    // The height of the first transition with a height that joins the two floors, else the default.
    const auto heightBetween = [&](int32_t fromFloorId, int32_t toFloorId) {
        for (const auto& [transitionId, transition] : transitions.getTransitions()) {
            if (transition == nullptr || transition->getDeltaHeight() == 0.0F ||
                !std::isfinite(transition->getDeltaHeight())) {
                continue;
            }
            if (doesTransitionMatch(fromFloorId, toFloorId, *transition)) {
                // The sign is dropped because the up and down tables already carry the direction;
                // a reversible transition then serves both ways with the same height.
                return std::fabs(transition->getDeltaHeight());
            }
        }
        return defaultHeight;
    };
    for (const auto& [floorId, number] : floorIdToNumber) {
        const auto up = floorNumberToId.find(number + 1);
        if (up != floorNumberToId.end()) floorHeightUp.emplace(floorId, heightBetween(floorId, up->second));
        const auto down = floorNumberToId.find(number - 1);
        if (down != floorNumberToId.end())
            floorHeightDown.emplace(floorId, heightBetween(floorId, down->second));
    }
}

// A floor walk subtracts these heights, so each must shrink the rest: 0 would make no progress and
// a negative height would enlarge it.
bool IDeltaHeightValidator::isUsableFloorHeight(float height) {
    return std::isfinite(height) && height > 0.0F;
}

Prob IDeltaHeightValidator::toProb(float weight) {
    // Written as a negated comparison so that NaN also becomes 0. Thus -0.2 gives 0, 0.5 stays 0.5
    // and 1.3 is capped at 1.
    if (!(weight > 0.0F)) return Prob(0.0);
    return Prob(std::min(static_cast<double>(weight), 1.0));
}

}  // namespace VelnoraCpp
