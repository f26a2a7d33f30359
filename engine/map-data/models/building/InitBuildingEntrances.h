#pragma once

#include "engine/map-data/models/building/BuildingEntrances.h"

namespace VelnoraCpp {

// The builder form of BuildingEntrances that the building data creates; same constructor, nothing added.
class InitBuildingEntrances : public BuildingEntrances {
  public:
    using BuildingEntrances::BuildingEntrances;
};

}  // namespace VelnoraCpp
