#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <google/protobuf/repeated_ptr_field.h>

#include "engine/geometry/models/core-models/BoundingBox.h"
#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace PositioningProto {
class LocalPoint;
}  // namespace PositioningProto

namespace VelnoraCpp {

// A closed ring of map points with the plane measures and tests the engine needs of an area: area,
// perimeter, vertex mean and centroid, bounding box, orientation, inside/outside/boundary tests,
// distances, crossings and the hex cells along the boundary.
//
// Invariants after construction: the ring is closed (its last point is close to its first, the first
// point object appended again when needed) and no two consecutive points are close (x and y each less
// than 1e-5 apart). A valid polygon keeps at least three distinct points; from fewer the ring is kept
// as it is (isValid() is false) and every operation treats it as that degenerate outline: area 0, no
// point inside, points on its edges on the boundary. addPoint appends without any check, and the
// operations then walk the list in its new state. The polygon shares its point objects and never
// changes them. No locking: read-only operations may run on several threads; addPoint, enforceClosed
// and enforceClockwise need the caller's protection. Geometry operations never throw or log.
class Polygon {
  public:
    // Codes of pointRelativeToPolygon.
    static constexpr int32_t kInside = 1;
    static constexpr int32_t kOutside = 2;
    static constexpr int32_t kBoundary = 3;

    // A closed ring of the given points: a point close to the one kept before it is skipped (null
    // pointers too), then validatePolygon closes the ring.
    explicit Polygon(const std::vector<std::shared_ptr<const IPoint>>& points);
    // A closed ring of new points (message x + xOffset, message y + yOffset, z 0; the single-precision
    // message values are widened first) built as above: the offsets place a building's local frame on
    // the map.
    Polygon(const google::protobuf::RepeatedPtrField<PositioningProto::LocalPoint>& points, double xOffset,
            double yOffset);
    virtual ~Polygon() = default;
    Polygon(const Polygon&) = default;
    Polygon& operator=(const Polygon&) = default;

    // Closes the ring and releases spare capacity; true when the ring then has at least three distinct
    // points (called by the constructors).
    bool validatePolygon();
    // True when the ring holds at least three distinct points and is closed.
    bool isValid() const;
    // Appends the first point object when the ring is not closed (nothing for an empty ring).
    void enforceClosed();
    // True when the first point is close to the last (false for an empty ring).
    bool isClosed() const;

    // A copy of the list of shared points.
    std::vector<std::shared_ptr<const IPoint>> getPoints() const { return points_; }
    // The edges, as lines from each point to the next (the closing edge included).
    std::vector<Line> getLines() const;
    // Area in square map metres, single precision, never negative.
    float getArea() const;
    // Single-precision sum of the edge lengths.
    float getPerimeter() const;
    // The mean of the distinct vertices (the closing repeat left out).
    Mercator getMidpoint() const;
    // The area centroid. A ring of zero area has none, and its vertex mean is returned.
    Mercator getCentroid() const;
    // The box of the points.
    BoundingBox getBoundingBox() const;
    // True when the ring runs clockwise on a north-up map (false for an empty ring).
    bool isClockwise() const;
    // Reverses the ring in place when it is not clockwise; the ring stays closed.
    void enforceClockwise();
    // Appends the point with no check at all.
    void addPoint(std::shared_ptr<const IPoint> point);

    // kInside, kOutside, or kBoundary (within 1e-5 m of an edge). A point outside the bounding box is
    // outside, even within the tolerance of an edge.
    int32_t pointRelativeToPolygon(const IPoint& point) const;
    // The code is kInside; a boundary point is not in the polygon.
    bool isPointInPolygon(const IPoint& point) const;
    // The code is kBoundary.
    bool isPointOnPolygonBoundary(const IPoint& point) const;
    // True when the point is inside, on the boundary, or strictly nearer to the boundary than maximum.
    bool isPointAdjecent(const IPoint& point, float maximum) const;
    // The nearest boundary point (the first of equally near ones). Without edges, the ring's only point,
    // or a default map point for an empty ring.
    Mercator projectPointOntoPolygonBoundary(const IPoint& point) const;
    // Single-precision distance to the nearest edge; the largest float without edges.
    float distanceToPolygonBoundary(const IPoint& point) const;
    // 0 inside, else the distance to the boundary.
    float distanceToPolygon(const IPoint& point) const;
    // True when the infinite line crosses some edge.
    bool isIntersectsLine(const Line& line) const;
    // True when the line, taken as a segment, properly crosses some edge (touching excluded).
    bool isIntersectsLineSegment(const Line& line) const;
    // The hex cells along the boundary (not the interior). Empty when the outline of some edge cannot be
    // had (end cells beyond the hex-distance cap, or a coordinate that is not finite): an outline with a
    // gap would be wrong. Defined with the hex grid (engine/hex-processing/), so a caller links
    // velnora_hex.
    Line::HexCubeSet getHexOutline(const HexGridParams& params) const;

  private:
    std::vector<std::shared_ptr<const IPoint>> points_;
};

}  // namespace VelnoraCpp
