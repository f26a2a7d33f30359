#pragma once

#include "engine/map-data/models/building/FloorBarometerLandmarks.h"

namespace VelnoraCpp {

// The form in which the building collection builds its floor landmarks; held as shared pointers to
// FloorBarometerLandmarks.
class InitFloorBarometerLandmarks : public FloorBarometerLandmarks {
  public:
    using FloorBarometerLandmarks::FloorBarometerLandmarks;
};

}  // namespace VelnoraCpp
