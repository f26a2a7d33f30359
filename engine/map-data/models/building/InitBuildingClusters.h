#pragma once

#include "engine/map-data/models/building/BuildingClusters.h"

namespace VelnoraCpp {

// The builder form of BuildingClusters that the building data creates; same constructor, nothing added.
class InitBuildingClusters : public BuildingClusters {
  public:
    using BuildingClusters::BuildingClusters;
};

}  // namespace VelnoraCpp
