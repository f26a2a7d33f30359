#pragma once

#include "engine/map-data/models/building/BuildingDataDetect.h"

namespace VelnoraCpp {

// The builder form of BuildingDataDetect that the building data creates; same constructor, nothing added.
class InitBuildingDataDetect : public BuildingDataDetect {
  public:
    using BuildingDataDetect::BuildingDataDetect;
};

}  // namespace VelnoraCpp
