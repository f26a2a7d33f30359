#pragma once

#include "engine/map-data/models/building/BuildingPolygons.h"

namespace VelnoraCpp {

// The builder form of BuildingPolygons that the building data creates; same constructor, nothing added.
class InitBuildingPolygons : public BuildingPolygons {
  public:
    using BuildingPolygons::BuildingPolygons;
};

}  // namespace VelnoraCpp
