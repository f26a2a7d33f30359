#pragma once

#include <memory>

#include "engine/map-data/models/building/BuildingDataUtils.h"

namespace VelnoraCpp {

class BuildingPoints;
class BuildingPolylines;

// The query surface of a building's display part: the building queries plus the display part's map points
// and polylines. Abstract and without data of its own; the display part implements the accessors. Read
// only and lock-free, as BuildingDataUtils.
class BuildingDataUtilsUI : public BuildingDataUtils {
  public:
    ~BuildingDataUtilsUI() override = default;

    // The display points of every floor; null when the part does not hold them.
    virtual std::shared_ptr<BuildingPoints> getBuildingPoints() const = 0;
    // The display polylines of every floor; null when the part does not hold them.
    virtual std::shared_ptr<BuildingPolylines> getBuildingPolylines() const = 0;

  protected:
    BuildingDataUtilsUI() = default;
};

}  // namespace VelnoraCpp
