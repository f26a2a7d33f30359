#pragma once

#include "engine/map-data/models/general/BuildingEntrance.h"

namespace VelnoraCpp {

// The form in which the entrance collection builds its entrances; held as shared pointers to
// BuildingEntrance.
class InitBuildingEntrance : public BuildingEntrance {
  public:
    using BuildingEntrance::BuildingEntrance;
};

}  // namespace VelnoraCpp
