#pragma once

#include <memory>

#include "engine/map-data/models/building/BuildingDataUtils.h"

namespace VelnoraCpp {

class BuildingClusters;
class BuildingMagneticMap;
class BuildingParams;
class BuildingRssClusterMap;

// The query surface of a building's positioning part: the building queries plus the signal clusters, RSS
// cluster maps, magnetic map and building parameters that positioning reads. Abstract and without data of
// its own; the positioning part implements the accessors. Read only and lock-free, as BuildingDataUtils.
class BuildingDataUtilsPos : public BuildingDataUtils {
  public:
    ~BuildingDataUtilsPos() override = default;

    // The signal clusters of every floor; null when absent.
    virtual std::shared_ptr<BuildingClusters> getBuildingClusters() const = 0;
    // The building's parameters; null when absent.
    virtual std::shared_ptr<BuildingParams> getBuildingParams() const = 0;
    // The RSS cluster maps of every floor; null when absent.
    virtual std::shared_ptr<BuildingRssClusterMap> getBuildingRssClusterMap() const = 0;
    // The magnetic maps of every floor; null when absent.
    virtual std::shared_ptr<BuildingMagneticMap> getBuildingMagneticMap() const = 0;

  protected:
    BuildingDataUtilsPos() = default;
};

}  // namespace VelnoraCpp
