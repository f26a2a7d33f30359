#pragma once

#include "engine/map-data/models/building/BuildingBeaconInfos.h"

namespace VelnoraCpp {

// The builder form of BuildingBeaconInfos that the building data creates; same constructor, nothing added.
class InitBuildingBeaconInfos : public BuildingBeaconInfos {
  public:
    using BuildingBeaconInfos::BuildingBeaconInfos;
};

}  // namespace VelnoraCpp
