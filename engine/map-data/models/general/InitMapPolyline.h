#pragma once

#include "engine/map-data/models/general/MapPolyline.h"

namespace VelnoraCpp {

// The builder form of MapPolyline that the collections create; same constructor, nothing added.
class InitMapPolyline : public MapPolyline {
  public:
    using MapPolyline::MapPolyline;
};

}  // namespace VelnoraCpp
