#pragma once

#include "engine/map-data/models/building/BuildingDataUI.h"

namespace VelnoraCpp {

// The builder form of BuildingDataUI that the building data creates; same constructor, nothing added.
class InitBuildingDataUI : public BuildingDataUI {
  public:
    using BuildingDataUI::BuildingDataUI;
};

}  // namespace VelnoraCpp
