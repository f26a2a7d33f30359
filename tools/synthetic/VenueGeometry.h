#pragma once

#include <vector>

#include "tools/synthetic/VenueBuilder.h"

namespace VelnoraCpp::Synthetic {

// Plane geometry on the builder's outlines, in double precision. Plain functions of values.
class VenueGeometry {
  public:
    VenueGeometry() = delete;

    // Even-odd test of `p` against the outline (closed implicitly).
    static bool contains(const Ring& ring, XY p);
    // Area of the outline (absolute shoelace value), square metres.
    static double area(const Ring& ring);
    // Area centroid of the outline; the vertex mean when the area is 0.
    static XY centroid(const Ring& ring);
    // Euclidean distance.
    static double distance(XY a, XY b);
    // Bounding box of the outline as (min x, min y, max x, max y); zeros for an empty outline.
    static Ring boundingBox(const Ring& ring);
    // The rectangle of width `thickness` centred on the segment from `a` to `b`.
    static Ring thickSegment(XY a, XY b, double thickness);
};

}  // namespace VelnoraCpp::Synthetic
