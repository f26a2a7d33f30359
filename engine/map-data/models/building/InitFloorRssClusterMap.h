#pragma once

#include "engine/map-data/models/building/FloorRssClusterMap.h"

namespace VelnoraCpp {

// The form in which the building collections build their floor RSS maps; held as shared pointers to
// FloorRssClusterMap.
class InitFloorRssClusterMap : public FloorRssClusterMap {
  public:
    using FloorRssClusterMap::FloorRssClusterMap;
};

}  // namespace VelnoraCpp
