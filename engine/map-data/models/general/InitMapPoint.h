#pragma once

#include "engine/map-data/models/general/MapPoint.h"

namespace VelnoraCpp {

// The builder form of MapPoint that the collections create; same constructor, nothing added.
class InitMapPoint : public MapPoint {
  public:
    using MapPoint::MapPoint;
};

}  // namespace VelnoraCpp
