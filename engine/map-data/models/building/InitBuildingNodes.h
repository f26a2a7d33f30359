#pragma once

#include "engine/map-data/models/building/BuildingNodes.h"

namespace VelnoraCpp {

// The builder form of BuildingNodes that the building data creates; same constructor, nothing added.
class InitBuildingNodes : public BuildingNodes {
  public:
    using BuildingNodes::BuildingNodes;
};

}  // namespace VelnoraCpp
