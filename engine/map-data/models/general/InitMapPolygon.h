#pragma once

#include "engine/map-data/models/general/MapPolygon.h"

namespace VelnoraCpp {

// The builder form of MapPolygon that the collections create; same constructors, nothing added.
class InitMapPolygon : public MapPolygon {
  public:
    using MapPolygon::MapPolygon;
};

}  // namespace VelnoraCpp
