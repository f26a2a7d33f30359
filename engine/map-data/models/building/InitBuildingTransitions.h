#pragma once

#include "engine/map-data/models/building/BuildingTransitions.h"

namespace VelnoraCpp {

// The builder form of BuildingTransitions that the building data creates; same constructor, nothing added.
class InitBuildingTransitions : public BuildingTransitions {
  public:
    using BuildingTransitions::BuildingTransitions;
};

}  // namespace VelnoraCpp
