#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/geometry/models/core-models/PlaneSegment.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"

namespace VelnoraCpp {

class HexGridParams;
class Polyline;

// A directed piece of straight line on map coordinates, from a start point to an end point. The same
// object serves as the finite segment or as the infinite line through its two points, depending on the
// operation. The line holds its own copies of the two points (x and y, z = 0) and never changes after
// construction; copies share those two point objects, which nothing writes to, so a line may be read
// from several threads at once. Geometry operations never throw or log: a missing result is a null
// pointer or an empty list.
class Line {
  public:
    // A set of hex cells, each cell once (hashed and compared by the cells' values).
    using HexCubeSet = HexCube::PtrSet;

    // A line from start to end; both are copied into new map points (x and y, z = 0).
    Line(const IPoint& start, const IPoint& end);
    virtual ~Line() = default;
    Line(const Line&) = default;
    Line& operator=(const Line&) = default;

    // The line's own start and end point objects (not copies).
    const std::shared_ptr<const IPoint>& getStartPt() const { return start_; }
    const std::shared_ptr<const IPoint>& getEndPt() const { return end_; }

    // Exact equality of the end points, regardless of direction.
    bool operator==(const Line& other) const;
    bool operator!=(const Line& other) const { return !(*this == other); }
    // Closeness of the end points (1e-5 on x and on y), regardless of direction.
    bool isClose(const Line& other) const;

    // Single-precision length from start to end, in map metres.
    float segmentLength() const;
    // Direction from start to end in single-precision radians in [0, 2π): 0 north, π/2 east.
    float azimuth() const;
    // The point halfway between start and end.
    Mercator midpoint() const;
    // A two-point polyline that shares this line's point objects.
    Polyline toPolyline() const;

    // True when the point lies within 1e-5 m of the infinite line.
    bool isPointOnLine(const IPoint& point) const;
    // True when the point is close to an end point, or on the line within the segment's box widened by
    // 1e-5 m.
    bool isPointOnLineSegment(const IPoint& point) const;
    // Single-precision distance from the point to the infinite line. For a line of zero length, which
    // has no direction, the distance to its start.
    float lineDistanceToPoint(const IPoint& point) const;
    // Foot of the perpendicular from the point on the infinite line (the point itself when it is on the
    // line). For a line of zero length, its start.
    Mercator projectPointOntoLine(const IPoint& point) const;
    // Nearest point of the segment: the foot when it lies on the segment, else the nearer end point.
    Mercator projectPointOntoLineSegmentOrEndPoints(const IPoint& point) const;
    // The point moved sideways by dist metres, to the left or to the right of the line's direction.
    Mercator getPointToLeft(const IPoint& point, float dist) const;
    Mercator getPointToRight(const IPoint& point, float dist) const;

    // True when the two directions are parallel or opposite (|cos| ≥ 0.999999995). A line of zero length
    // is parallel to nothing.
    bool isParallel(const Line& other) const;
    // True when the directions are parallel or opposite within the tolerance, in degrees.
    bool isParallel(const Line& other, float toleranceDegrees) const;

    // Crossing of the two infinite lines, null when the determinant is below 1e-5 or the crossing is not
    // a finite point.
    std::shared_ptr<Mercator> getIntersectionPoint(const Line& other) const;
    // Crossing of the two infinite lines, null when they are parallel; an end point of this line that is
    // close to an end point of the other is returned as the crossing itself.
    std::shared_ptr<Mercator> getLineIntersection(const Line& other) const;
    // Crossing of this infinite line with the other taken as a segment, or null.
    std::shared_ptr<Mercator> getIntersectionLineWithSegment(const Line& other) const;
    // Crossing of the two segments, touching excluded, or null.
    std::shared_ptr<Mercator> getSegmentIntersection(const Line& other) const;
    // True when the two segments cross. Strict: proper crossings only; not strict: an end point lying on
    // the other segment counts too. Colinear segments never cross.
    bool isLineSegmentsIntersect(const Line& other, bool strict) const;

    // Crossing points of this segment with the edges of a closed ring (edge i from point i to point
    // i + 1; no edge is added from the last point to the first), in edge order; touching excluded.
    std::vector<Mercator> getIntersectionPointsWithPolygon(const std::vector<Mercator>& ring) const;
    // The same crossings, each paired with the index of its edge.
    std::vector<std::pair<int32_t, Mercator>> getIntersectionPointsAndSegmentIndicesWithPolygon(
        const std::vector<Mercator>& ring) const;
    // Crossings of this infinite line with the ring's edges, with edge indices; a crossing at a vertex
    // is reported for both edges that meet there.
    std::vector<std::pair<int32_t, Mercator>>
    getIntersectionPointsAndSegmentIndicesWithPolygonForInfiniteLine(const std::vector<Mercator>& ring) const;

    // count points evenly spaced from start to end; two points (start and end) for a count of 2 or less.
    std::vector<Mercator> populateUniformPointsOnLineSegment(int32_t count) const;

    // The hex cells that the segment passes through, sampled between the centres of the end cells: at
    // most hex distance + 1 cells, the two end cells among them. Empty when the end cells are more than
    // LineSegment::kMaxHexDistance apart or a coordinate is not finite, so that a bad coordinate never
    // starts a walk over billions of cells. Defined with the hex grid (engine/hex-processing/), so a
    // caller links velnora_hex.
    HexCubeSet getHexOutline(const HexGridParams& params) const;

    // The line's coordinates as a plain segment, for allocation-free geometry.
    PlaneSegment toPlaneSegment() const;

  private:
    std::shared_ptr<const IPoint> start_;
    std::shared_ptr<const IPoint> end_;
    // Implicit equation a·x + b·y = c of the line.
    double a_;
    double b_;
    double c_;
};

}  // namespace VelnoraCpp
