#pragma once

#include <cstdint>

#include "engine/data-fusion/positioning-indoor/particle-filter/PropagationFeasibilityChecker.h"

namespace VelnoraCpp {

// A line-of-sight feasibility checker: a move is feasible when nothing that blocks sight (floor openings
// included, obstacles not) lies between its ends and it ends in a valid hexagon of the floor. An
// alternative to the hex-type checker that the filter set-up does not select. Stateless; isValid may run
// on any number of threads.
class WallPropagationFeasibilityChecker : public PropagationFeasibilityChecker {
  public:
    WallPropagationFeasibilityChecker() = default;
    ~WallPropagationFeasibilityChecker() override = default;

    bool isValid(const BuildingDataPos& buildingPositioningData, int32_t floorId, const IMercator& from,
                 const IMercator& to) override;
};

}  // namespace VelnoraCpp
