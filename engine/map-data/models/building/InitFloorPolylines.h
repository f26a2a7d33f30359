#pragma once

#include "engine/map-data/models/building/FloorPolylines.h"

namespace VelnoraCpp {

// The builder form of FloorPolylines that the building's collection creates; same constructor, nothing
// added.
class InitFloorPolylines : public FloorPolylines {
  public:
    using FloorPolylines::FloorPolylines;
};

}  // namespace VelnoraCpp
