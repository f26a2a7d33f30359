#pragma once

#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"

namespace VelnoraCpp {

// A polygon in map coordinates (metres): its centroid and its outer ring. Map polygons and signal
// clusters implement it.
class IMercatorPolygon {
  public:
    virtual ~IMercatorPolygon() = default;

    // The centroid of the polygon; the reference lives as long as the polygon.
    virtual const Mercator& getCentroid() const = 0;
    // The outer ring in order; the reference lives as long as the polygon.
    virtual const std::vector<Mercator>& getBoundary() const = 0;

  protected:
    IMercatorPolygon() = default;
    IMercatorPolygon(const IMercatorPolygon&) = default;
    IMercatorPolygon& operator=(const IMercatorPolygon&) = default;
};

}  // namespace VelnoraCpp
