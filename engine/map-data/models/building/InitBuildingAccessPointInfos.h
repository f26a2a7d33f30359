#pragma once

#include "engine/map-data/models/building/BuildingAccessPointInfos.h"

namespace VelnoraCpp {

// The builder form of BuildingAccessPointInfos that the building data creates; same constructor, nothing
// added.
class InitBuildingAccessPointInfos : public BuildingAccessPointInfos {
  public:
    using BuildingAccessPointInfos::BuildingAccessPointInfos;
};

}  // namespace VelnoraCpp
