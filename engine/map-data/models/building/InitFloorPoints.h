#pragma once

#include "engine/map-data/models/building/FloorPoints.h"

namespace VelnoraCpp {

// The builder form of FloorPoints that the building's collection creates; same constructor, nothing
// added.
class InitFloorPoints : public FloorPoints {
  public:
    using FloorPoints::FloorPoints;
};

}  // namespace VelnoraCpp
