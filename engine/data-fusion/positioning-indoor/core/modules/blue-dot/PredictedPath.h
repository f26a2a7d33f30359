#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

class IMercator;
class IZone;
class Line;
class MapPolygon;
class SpatialGridCell;

// Geometric questions about where a walking user can go next from a position inside one location state:
// one floor of one building (building id and floor id both at least 1), or else the property level
// outside the buildings. The main query casts a ray along the user's heading and returns the furthest
// point short of the first obstacle; the obstacle tracer predicts a polyline that follows the inside of
// the floor's boundary and walks around the first obstacle in the way.
//
// Units: points, polygons and lengths in map metres unless a parameter says real metres; headings in
// radians clockwise from the map's y axis (a step d along h moves by (d sin h, d cos h)). Polygons are
// closed vertex rings (the last vertex repeats the first), edge k runs from vertex k to vertex k + 1.
//
// Map data is read from the map-data manager's memory on every call (the property's held description
// for its scale factors, its property data, the building's positioning data), so no query ever loads
// data, and data unloaded between two calls simply gives the empty result (null, empty or false). A
// query keeps the data it reads alive while it runs.
//
// Bad input never crashes or hangs, and no result holds a point that is not finite: a non-finite start,
// heading, length or line gives the empty result, as does a trace that would overflow; rings
// that are unclosed or smaller than a closed triangle, or have non-finite coordinates or self-crossing edges,
// are not buffered (null); crossings found on such rings are reported as found.
//
// Threads: the object holds only its three ids, fixed at construction, and every query is const and
// takes no lock, so any thread may call it; the blue dot calls it on its manager's serial queue.
class PredictedPath {
  public:
    static constexpr char kLogTag[] = "PredictedPathHelper:";

    // A crossing of a line with a polygon boundary: the index of the edge crossed and the crossing point.
    using EdgeCrossing = std::pair<int32_t, Mercator>;
    using EdgeCrossings = std::vector<EdgeCrossing>;

    // Where a ray first hits an obstacle: the polygon hit and the point, or a null polygon and the ray's
    // end point when nothing is hit.
    struct PointIntersectPolygonInfo {
        std::shared_ptr<MapPolygon> polygon;
        Mercator point;
    };

    // A polygon that a line crosses, with every crossing of its boundary, nearest to the line's start
    // first.
    struct AllPointIntersectPolygonInfo {
        std::shared_ptr<MapPolygon> polygon;
        std::shared_ptr<EdgeCrossings> intersections;
    };

    // A path with its length (map metres) and whether it was cut short.
    struct PolyPath {
        PolyPath(std::vector<Mercator> points, float length, bool truncated)
            : points(std::move(points)), length(length), truncated(truncated) {}

        std::vector<Mercator> points;
        float length;
        bool truncated;
    };

    // The object of one location state: property, building and floor ids.
    PredictedPath(int32_t propertyId, int32_t buildingId, int32_t floorId);
    PredictedPath(const PredictedPath&) = default;
    PredictedPath& operator=(const PredictedPath&) = default;
    virtual ~PredictedPath() = default;

    int32_t getPropertyId() const { return propertyId_; }
    int32_t getBuildingId() const { return buildingId_; }
    int32_t getFloorId() const { return floorId_; }

    // True when the zone's property, building and floor ids all equal this object's.
    bool isSameLocationState(const IZone& zone) const;
    // Building level: inside the floor boundary and out of every inaccessible place of the floor; property
    // level: inside the property and outside every building. False without map data or for a point that
    // is not finite.
    bool isPointInAccessibleLocation(const IMercator& point) const;

    // The furthest point the user can walk to from `start` along `heading`, stopping `obstacleBuffer`
    // real metres short of the first obstacle or location boundary within `maxDistance` real metres.
    // Null when the start is not accessible, the obstacle lies within the buffer, or the point is less
    // than `minDistance` real metres from the start (logged at debug level). Nothing in the way: the point
    // exactly `maxDistance` away.
    std::shared_ptr<Mercator> findFurthestLineOfSightPoint(const IMercator& start, float heading,
                                                           float maxDistance, float minDistance,
                                                           float obstacleBuffer) const;
    // The first crossing, nearest to the start, of the ray of `distance` map metres along `heading` with
    // an obstacle of the ray's spatial-grid cell and, with `includeBoundaries`, with every location
    // boundary; (null, ray end) when there is none or no cell.
    PointIntersectPolygonInfo findClosestPointIntersectPolygonInfo(const IMercator& start, float heading,
                                                                   float distance,
                                                                   bool includeBoundaries) const;
    // The obstacles of the line's spatial-grid cell (location boundaries too when `includeBoundaries`
    // and the cell lists them) whose boundary the segment crosses, each with its crossings nearest to the
    // line's start first. Empty without a cell.
    std::vector<AllPointIntersectPolygonInfo> findAllPointsIntersectPolygon(const Line& line,
                                                                            bool includeBoundaries) const;
    // The crossings of the segment with the polygon's edges, nearest to the line's start first; empty for
    // an empty polygon.
    static EdgeCrossings findAllPointsIntersectPolygon(const std::vector<Mercator>& polygon,
                                                       const Line& line);

    // The path cut to `maxLength` map metres: the points that fit, then the point at exactly `maxLength`
    // with the flag set (a path of exactly that length included). A path that fits comes back unchanged
    // with its length; fewer than 2 points, or a negative or non-finite maximum, give (path, 0, false).
    static PolyPath truncatePath(const std::vector<Mercator>& path, float maxLength);
    // The path cut 1.2 real metres before the first obstacle of its spatial-grid cell that one of its
    // segments crosses (before that obstacle's crossing nearest to the segment's start), with the flag
    // set; otherwise unchanged with its full length. One point or none, or no cell: (path, 0, false).
    PolyPath truncatePathBeforeObstacles(const std::vector<Mercator>& path) const;

    // The polygon grown by `distance` map metres (negative shrinks) with round joins of 16 points per
    // circle. Null for an empty, degenerate or self-crossing ring, a non-finite or huge (beyond 1e9)
    // distance, or when the result is not exactly one polygon (a shrink that splits it, or one that leaves
    // nothing).
    static std::shared_ptr<std::vector<Mercator>> getBufferedPolygon(const std::vector<Mercator>& polygon,
                                                                     float distance);
    // The polygons grown together by `distance` map metres (overlapping results merge): the exterior ring
    // of every resulting polygon. Null for an empty list, a non-finite or huge distance, an unusable ring
    // among them, or an empty result.
    static std::shared_ptr<std::vector<std::vector<Mercator>>> getBufferedPolygonsFromMultiplePolygons(
        const std::vector<std::vector<Mercator>>& polygons, float distance);
    // The point nearest to the line's start on the polygon shrunk by 0.7 real metres (`realToMap` map
    // metres per real metre); null when the shrunk polygon cannot be made.
    static std::shared_ptr<Mercator> getNewStartPointInsidePolygon(const std::vector<Mercator>& polygon,
                                                                   const Line& line, float realToMap);
    // The point nearest to the line's start on the polygons grown together by 1.2 real metres; null when
    // the grown polygons cannot be made.
    static std::shared_ptr<Mercator> getNewStartPointOutsidePolygon(
        const std::vector<std::vector<Mercator>>& polygons, const Line& line, float realToMap);

    // The location state's polygon map (polygon id to polygon), or null when its data is not held. Not
    // owned: valid only while the caller keeps the map data held (the queries of this class keep their
    // own reference to the data instead).
    const HashMap<int32_t, MapPolygon>* getLocationStatePolygonMap() const;
    // The location boundaries: the property boundary polygon on the property level, every polygon of the
    // floor's boundary map on the building level; empty without data.
    std::vector<std::shared_ptr<MapPolygon>> getLocationStateBoundaries() const;
    // The union of the spatial-grid cells within `buffer` map metres of the segment; null without data.
    std::shared_ptr<SpatialGridCell> getSpatialGridCell(const Line& line, float buffer) const;

    // ---- Obstacle tracing.

    // The polyline a walker is expected to follow from `start` along `heading` for `maxLength` real
    // metres: straight while nothing is in the way, along the inside of the location boundary (half a
    // real metre in) when the line would leave it, and around the first obstacle on the side whose end is
    // nearer the straight line's end. Null when the start is not accessible, no trace is found, or the
    // trace is shorter than `minLength` real metres.
    std::shared_ptr<std::vector<Mercator>> findPathByLineOfSightOrTraceObstacle(const IMercator& start,
                                                                                float heading,
                                                                                float maxLength,
                                                                                float minLength) const;
    // The trace of the line inside `polygon`, the obstacle that contains its start, along the polygon
    // shrunk by half a real metre; null when no shrunk polygon or start can be made.
    std::shared_ptr<std::vector<Mercator>> traceInsidePolygonByBuffering(const std::vector<Mercator>& polygon,
                                                                         const Line& line) const;
    // The trace of the line around the first obstacle of its spatial-grid cell it meets, along the
    // obstacles grown by one real metre, its last segment ending 1.2 real metres before any obstacle or
    // boundary it would hit; null when no cell, no grown obstacles or no trace.
    std::shared_ptr<std::vector<Mercator>> traceOutsidePolygonByBuffering(const Line& line) const;
    // Of the two slides of the line along the polygon (forward and backward), the one whose last point
    // is nearer to the line's end (backward on ties); null unless both exist.
    static std::shared_ptr<std::vector<Mercator>> traverseByShortestEndPointDistance(
        const std::shared_ptr<EdgeCrossings>& crossings, const std::vector<Mercator>& polygon,
        const Line& line, bool startInside);
    // The line slid along the polygon boundary between its crossings (nearest to the line's start first)
    // in one walking direction, never longer than the line except for an open end; null when the
    // crossings or polygon are empty or no closing crossing exists.
    static std::shared_ptr<std::vector<Mercator>> projectLineOnPolygon(
        const std::shared_ptr<EdgeCrossings>& crossings, const std::vector<Mercator>& polygon,
        const Line& line, bool startInside, bool forward);
    // The boundary walk from the start crossing to the end crossing in one direction: the start point,
    // the vertices passed and the end point. Empty for a ring of fewer than 4 vertices, an edge index
    // outside the ring, or when the end edge is not met.
    static std::vector<Mercator> getBoundaryPathBetweenTwoPointsOnPolygon(
        const std::vector<Mercator>& polygon, const EdgeCrossing& start, const EdgeCrossing& end,
        bool forward);

  private:
    // What one query reads of the location state, with the data that owns it kept alive for the query.
    struct LocationData;

    bool isBuildingLevel() const;
    // The held map data of the location state (empty members where it is missing).
    LocationData locationData() const;
    // The property's scale factors, from its held description or else the process-wide ones.
    float realToMap() const;
    float mapToReal() const;

    int32_t propertyId_;
    int32_t buildingId_;
    int32_t floorId_;
};

}  // namespace VelnoraCpp
