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

// An open chain of map points, from the first point through each following one to the last; its
// segments are the lines from each point to the next (none with fewer than two points). The polyline
// shares its point objects with whoever gave them and never changes them; the list may be empty and
// consecutive points may coincide. A value: no operation changes it, so one polyline may be read from
// several threads. Geometry operations never throw or log.
class Polyline {
  public:
    // The largest number of steps into which densify splits one segment; a segment that would need
    // more (a spacing tiny against its length) is split into this many.
    static constexpr int32_t kMaxDensifyStepsPerSegment = 100000;

    // An empty polyline.
    Polyline() = default;
    // A polyline of the given points, in that order; null points are left out.
    explicit Polyline(std::vector<std::shared_ptr<const IPoint>> points);
    // A polyline of new points (message x + xOffset, message y + yOffset, z 0; the single-precision
    // message values are widened first), one per message in message order, duplicates kept.
    Polyline(const google::protobuf::RepeatedPtrField<PositioningProto::LocalPoint>& points, double xOffset,
             double yOffset);
    virtual ~Polyline() = default;
    Polyline(const Polyline&) = default;
    Polyline& operator=(const Polyline&) = default;

    // A copy of the list of shared points.
    std::vector<std::shared_ptr<const IPoint>> getPoints() const { return points_; }
    // The segments, as lines from each point to the next.
    std::vector<Line> getLines() const;
    // Single-precision total length in map metres.
    float getLength() const;
    // The box of the points; for an empty polyline the empty box (minima at the largest double, maxima
    // at its negative), which contains no point.
    BoundingBox getBoundingBox() const;

    // The point at the given distance (map metres) along the chain: the first point at 0 or less, the
    // last point at the chain's length or more (and wherever rounding at the far end leaves the walk
    // without a segment). An empty polyline gives a default map point.
    Mercator interpolatePointAlongPolyline(float distance) const;
    // A new polyline with points inserted along every segment longer than the spacing: a segment of
    // length L is cut into trunc(L / spacing) equal steps (at most kMaxDensifyStepsPerSegment). The
    // result starts with the first point and ends with the last point itself, given once. A spacing
    // that is not above 0 (or not a number) inserts nothing; an empty polyline gives an empty one.
    Polyline densify(float spacing) const;
    // The number of equal steps into which densify cuts a segment of single-precision `length`:
    // trunc(length / spacing), at most kMaxDensifyStepsPerSegment, and 0 when that is not a finite
    // number of at least 1. For callers that must place the same points without building them.
    static int32_t densifySteps(float length, float spacing);
    // densify(spacing), then each new point moves from the previous output point 1/(j − i) of the way
    // towards the densified point `window` places ahead (j, clamped to the last index). A window of 1
    // reproduces the densified chain; a window below 1 is taken as 1.
    Polyline roundCorners(float spacing, int32_t window) const;

    // True when the point lies on some segment (1e-5 m tolerance).
    bool isPointOnPolyline(const IPoint& point) const;
    // Single-precision distance to the nearest segment; the largest float (3.4028235e38) without
    // segments.
    float distanceToPoint(const IPoint& point) const;
    // True when distanceToPoint is at most the maximum (a point exactly at it is adjacent).
    bool isPointAdjacent(const IPoint& point, float maximum) const;
    // The chain's nearest point to the given point (the first of equally near ones); a default map point
    // without segments.
    Mercator projectPointOntoPolyline(const IPoint& point) const;
    // True when the infinite line crosses some segment.
    bool isIntersectsLine(const Line& line) const;
    // True when the line, taken as a segment, crosses some segment (strict or not, as in
    // Line::isLineSegmentsIntersect).
    bool isIntersectsLineSegment(const Line& line, bool strict) const;

  private:
    std::vector<std::shared_ptr<const IPoint>> points_;
};

}  // namespace VelnoraCpp
