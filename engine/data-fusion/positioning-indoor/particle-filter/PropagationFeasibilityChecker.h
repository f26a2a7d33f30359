#pragma once

#include <cstdint>

namespace VelnoraCpp {

class BuildingDataPos;
class IMercator;

// Decides whether a particle may move in a straight line between two map points on a floor of a building.
// The indoor predictor asks once for every proposed move and twice for every rescue attempt. `isValid` is
// called concurrently from the predictor's pool threads: implementations keep any mutable state of their
// own behind a lock and read the map data only.
class PropagationFeasibilityChecker {
  public:
    virtual ~PropagationFeasibilityChecker() = default;

    // True when the move from `from` to `to` (map metres) on floor `floorId` of the building whose
    // positioning part `buildingPositioningData` is, is feasible.
    virtual bool isValid(const BuildingDataPos& buildingPositioningData, int32_t floorId,
                         const IMercator& from, const IMercator& to) = 0;
};

}  // namespace VelnoraCpp
