#pragma once

#include "engine/map-data/models/building/BuildingPoints.h"

namespace VelnoraCpp {

// The builder form of BuildingPoints that the building data creates; same constructor, nothing added.
class InitBuildingPoints : public BuildingPoints {
  public:
    using BuildingPoints::BuildingPoints;
};

}  // namespace VelnoraCpp
