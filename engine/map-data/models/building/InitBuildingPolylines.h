#pragma once

#include "engine/map-data/models/building/BuildingPolylines.h"

namespace VelnoraCpp {

// The builder form of BuildingPolylines that the building data creates; same constructor, nothing added.
class InitBuildingPolylines : public BuildingPolylines {
  public:
    using BuildingPolylines::BuildingPolylines;
};

}  // namespace VelnoraCpp
