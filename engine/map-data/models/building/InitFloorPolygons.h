#pragma once

#include "engine/map-data/models/building/FloorPolygons.h"

namespace VelnoraCpp {

// The builder form of FloorPolygons that the building's polygon collection creates; same constructor,
// nothing added.
class InitFloorPolygons : public FloorPolygons {
  public:
    using FloorPolygons::FloorPolygons;
};

}  // namespace VelnoraCpp
