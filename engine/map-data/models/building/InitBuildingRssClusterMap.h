#pragma once

#include "engine/map-data/models/building/BuildingRssClusterMap.h"

namespace VelnoraCpp {

// The builder form of BuildingRssClusterMap that the building data creates; same constructor, nothing
// added.
class InitBuildingRssClusterMap : public BuildingRssClusterMap {
  public:
    using BuildingRssClusterMap::BuildingRssClusterMap;
};

}  // namespace VelnoraCpp
