#pragma once

#include "engine/map-data/models/building/FloorClusters.h"

namespace VelnoraCpp {

// The form in which the building collections build their floor clusters; held as shared pointers to
// FloorClusters.
class InitFloorClusters : public FloorClusters {
  public:
    using FloorClusters::FloorClusters;
};

}  // namespace VelnoraCpp
