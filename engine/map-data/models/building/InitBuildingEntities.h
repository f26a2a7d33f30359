#pragma once

#include "engine/map-data/models/building/BuildingEntities.h"

namespace VelnoraCpp {

// The builder form of BuildingEntities that the building data creates; same constructor, nothing added.
class InitBuildingEntities : public BuildingEntities {
  public:
    using BuildingEntities::BuildingEntities;
};

}  // namespace VelnoraCpp
