#pragma once

#include "engine/map-data/models/building/BuildingDataCal.h"

namespace VelnoraCpp {

// The builder form of BuildingDataCal that the building data creates; same constructor, nothing added.
class InitBuildingDataCal : public BuildingDataCal {
  public:
    using BuildingDataCal::BuildingDataCal;
};

}  // namespace VelnoraCpp
