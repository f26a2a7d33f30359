/*
 * Works out a walking path from a point along a heading: straight while the way is clear,
 * otherwise bent along the boundary of the floor or property, or round the polygons that block it.
 * findPathByLineOfSightOrTraceObstacle drives this: it first slides the line along a boundary it
 * would cross, then searches the remaining straight part for obstacles and passes it to the inside
 * or the outside tracer. Both tracers buffer the polygons, move a start that is too near a wall,
 * and have projectLineOnPolygon walk the ring in both directions. Real metres are scaled to map
 * units before the geometry, and a failed step gives null.
 */
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/PredictedPath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// GCC 12 at -O2 reports an envelope box inside Boost.Geometry's buffer as maybe used uninitialized; the box
// is set before it is read. The warning is silenced for Boost's lines only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IZone.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/building/BuildingPolygons.h"
#include "engine/map-data/models/building/BuildingSpatialGrid.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/SpatialGrid.h"
#include "engine/map-data/models/general/SpatialGridCell.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyEntities.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/models/property/PropertyPolygons.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/data-structures/HashSet.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

// Design notes.
//
// Every query starts from a LocationData snapshot: the shared pointers of the property data or the
// building's positioning data that own the polygon map, the boundary polygons and the spatial grid, so
// that an unload in the middle of a query cannot free what the query walks. The snapshot is taken anew
// by each public query; nothing is cached between calls.
//
// Buffering goes through Boost.Geometry on clockwise, closed double-precision rings. Boost's buffer is
// only defined on valid input, so rings are checked first (closed, at least a triangle, finite coordinates
// within kMaxCoordinate, valid after correction: no self-crossing); a ring that fails gives no buffered
// polygon. kMaxCoordinate keeps the arithmetic of the buffer far away from overflow: map coordinates of
// the whole Earth stay below 2.1e7.
namespace VelnoraCpp {

namespace bg = boost::geometry;

namespace {

using BgPoint = bg::model::d2::point_xy<double>;
using BgPolygon = bg::model::polygon<BgPoint>;
using BgMultiPolygon = bg::model::multi_polygon<BgPolygon>;
using Ring = std::vector<Mercator>;
using EdgeCrossings = PredictedPath::EdgeCrossings;

constexpr double kMaxCoordinate = 1e9;
// One point per 22.5 degrees, so a rounded corner becomes a short chain of straight edges. More
// points follow the arc more closely but lengthen the rings that the tracing walks edge by edge.
constexpr int kPointsPerCircle = 16;
// Spatial-grid buffer of every cell look-up, map metres.
constexpr float kCellBuffer = 10.0f;
// Real-metre distances of the start-point corrections and the tracing.
constexpr float kInsideMinimumDistanceReal = 0.7f;
// Must stay above kOutsideTraceBufferReal: a start moved to 1.2 m from an obstacle then lies
// outside the ring traced at 1.0 m, and projectLineOnPolygon can read the first crossing as an
// entry. The inside pair, 0.7 m and 0.5 m, keeps the same order so that a moved start lies inside
// the shrunk ring.
constexpr float kOutsideMinimumDistanceReal = 1.2f;
// Negated where it is used, because a negative buffer distance shrinks the ring. The path then
// slides about half a metre in from the wall.
constexpr float kInsideTraceBufferReal = 0.5f;
// Obstacles less than 2.0 m apart get grown rings that overlap and are joined into one, so the
// path goes round both instead of through the gap between them.
constexpr float kOutsideTraceBufferReal = 1.0f;
// Measured back along the path segment from the crossing, not at right angles to the wall, so on a
// slanting approach the gap to the wall itself is smaller than 1.2 m.
constexpr float kObstacleStopReal = 1.2f;

// A map point with the x and y of `point`.
Mercator pointOf(const IPoint& point) { return Mercator(point.getX(), point.getY()); }

// The line's two points.
Ring straightPath(const Line& line) { return {pointOf(*line.getStartPt()), pointOf(*line.getEndPt())}; }

bool isFinite(const IPoint& point) { return std::isfinite(point.getX()) && std::isfinite(point.getY()); }

bool allFinite(const Ring& points) {
    return std::all_of(points.begin(), points.end(), [](const Mercator& p) { return isFinite(p); });
}

// The path, or null when a point of it is not finite (rings or lines with huge coordinates overflow).
std::shared_ptr<Ring> finiteOrNull(std::shared_ptr<Ring> path) {
    return path != nullptr && allFinite(*path) ? path : nullptr;
}

// The point `distance` from `from` along `heading` (clockwise from the y axis).
Mercator stepAlong(const IPoint& from, double heading, double distance) {
    // Sine goes with x and cosine with y because the heading, in radians, starts at the y axis.
    // From (0, 0) with distance 5, heading 0 gives (0, 5) and heading pi/2 gives (5, 0). Adding pi
    // to a heading steps backwards, which the obstacle cuts use.
    return Mercator(from.getX() + distance * std::sin(heading), from.getY() + distance * std::cos(heading));
}

// A Boost.Geometry polygon of the ring, clockwise and closed; false when the ring cannot be buffered.
bool toBgPolygon(const Ring& ring, BgPolygon* out) {
    // A closed triangle has four points, as its first point is repeated at the end; fewer than
    // four cannot enclose an area.
    if (ring.size() < 4 || !ring.front().isClose(ring.back())) return false;
    for (const Mercator& p : ring) {
        if (!isFinite(p) || std::fabs(p.getX()) > kMaxCoordinate || std::fabs(p.getY()) > kMaxCoordinate) {
            return false;
        }
    }
    Ring oriented = ring;
    if (!MathCalc::isPolygonClockwise(oriented)) std::reverse(oriented.begin(), oriented.end());
    for (const Mercator& p : oriented) bg::append(out->outer(), BgPoint(p.getX(), p.getY()));
    // The order matters: is_valid also refuses a ring that is merely open or wound the wrong way,
    // which correct settles first. On false, out may already hold points, so the caller must drop
    // it, as both callers do.
    bg::correct(*out);
    return bg::is_valid(*out);
}

// The polygon type is closed by default, so the returned ring repeats its first point at the end.
// The edge loops and getBoundaryPathBetweenTwoPointsOnPolygon depend on that: edge k runs from
// point k to point k + 1.
Ring fromBgRing(const BgPolygon::ring_type& ring) {
    Ring points;
    points.reserve(ring.size());
    for (const BgPoint& p : ring) points.emplace_back(p.x(), p.y());
    return points;
}

// A buffer distance that the buffering takes: finite and within the coordinates' bound.
bool isUsableDistance(float distance) {
    // The bound is tested on the absolute value because shrinking distances are negative.
    return std::isfinite(distance) && std::fabs(static_cast<double>(distance)) <= kMaxCoordinate;
}

// Boost.Geometry's buffer with symmetric distance, straight sides and round joins, ends and circles.
template <typename Geometry>
BgMultiPolygon bufferOf(const Geometry& geometry, double distance) {
    // Can end up with no polygon, one or several. A 10 by 10 square buffered by -6 vanishes, since
    // opposite sides move past each other; a shape with a narrow waist can split in two when
    // shrunk.
    BgMultiPolygon result;
    bg::buffer(geometry, result, bg::strategy::buffer::distance_symmetric<double>(distance),
               bg::strategy::buffer::side_straight(), bg::strategy::buffer::join_round(kPointsPerCircle),
               bg::strategy::buffer::end_round(kPointsPerCircle),
               bg::strategy::buffer::point_circle(kPointsPerCircle));
    return result;
}

// The projection of `point` onto the rings' edges nearest to it (the earlier edge on ties); null when the
// rings have no edge.
std::shared_ptr<Mercator> nearestPointOnRings(const std::vector<Ring>& rings, const IPoint& point) {
    std::shared_ptr<Mercator> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Ring& ring : rings) {
        // Written as k + 1 < size() because size() is unsigned: size() - 1 would wrap to a huge
        // number for an empty ring.
        for (size_t k = 0; k + 1 < ring.size(); ++k) {
            const Mercator projected =
                Line(ring[k], ring[k + 1]).projectPointOntoLineSegmentOrEndPoints(point);
            const float distance = projected.distance(point);
            if (best == nullptr || distance < bestDistance) {
                best = std::make_shared<Mercator>(projected);
                bestDistance = distance;
            }
        }
    }
    return best;
}

// Appends points[from..] to `path`.
void appendFrom(Ring* path, const Ring& points, size_t from) {
    // Without this test, a start index beyond the end would form an iterator outside the vector. A
    // path with nothing left to add is simply left as it is.
    if (from < points.size())
        path->insert(path->end(), points.begin() + static_cast<std::ptrdiff_t>(from), points.end());
}

// The crossing point of a crossing pair lies on neither end vertex of its edge, and its edge is one of
// the ring's.
bool isUsableCrossing(const PredictedPath::EdgeCrossing& crossing, const Ring& polygon) {
    const int32_t k = crossing.first;
    if (k < 0 || static_cast<size_t>(k) + 1 >= polygon.size()) return false;
    // A point on a vertex lies on both edges that meet there and could be counted twice, which
    // would shift the even-odd pairing of entries and exits in projectLineOnPolygon.
    return !crossing.second.isClose(polygon[k]) && !crossing.second.isClose(polygon[k + 1]);
}

// The crossing that closes a stretch entered from outside and never left within the segment: of the
// infinite line's crossings with the polygon off the segment and off the vertices, the one nearest to the
// stretch's start crossing. Crossings behind the line's start are not taken, so that the walk never turns
// back past where the user stands; none ahead gives nothing.
std::optional<PredictedPath::EdgeCrossing> closingCrossing(const Line& line, const Ring& polygon,
                                                           const Mercator& stretchStart) {
    const IPoint& a = *line.getStartPt();
    const IPoint& b = *line.getEndPt();
    const double dx = b.getX() - a.getX();
    const double dy = b.getY() - a.getY();
    const EdgeCrossings all = line.getIntersectionPointsAndSegmentIndicesWithPolygonForInfiniteLine(polygon);
    debugLog.v(
        "projectLineOnPolygon: Adding a new edge intersection => Infinite line intersections with buffered "
        "polygon = "
        "%d",
        static_cast<int>(all.size()));
    std::optional<PredictedPath::EdgeCrossing> closing;
    float closingDistance = std::numeric_limits<float>::max();
    for (const PredictedPath::EdgeCrossing& candidate : all) {
        // Crossings on the segment are already in the caller's list, so taking one here would use
        // it twice.
        if (candidate.second.isOnLineSegment(line) || !isUsableCrossing(candidate, polygon)) continue;
        // Dot product of the line's direction with the vector from its start to the candidate; the
        // sign tells ahead from behind. For a line from (0, 0) to (10, 0), a crossing at (14, 0)
        // gives 140 and is kept, one at (-3, 0) gives -30 and is passed over. The negated test
        // below also drops a NaN.
        const double ahead =
            (candidate.second.getX() - a.getX()) * dx + (candidate.second.getY() - a.getY()) * dy;
        if (!(ahead > 0.0)) continue;
        const float d = candidate.second.distance(stretchStart);
        if (!closing || d < closingDistance) {
            closing = candidate;
            closingDistance = d;
        }
    }
    return closing;
}

// Whether the boxes of the segment and of the ring overlap (touching included): a ring whose box misses
// the segment's cannot cross it. A coordinate that is not a number never rules a ring out.
bool boxesMeet(const Line& line, const Ring& ring) {
    if (ring.empty()) return false;
    double minX = ring.front().getX();
    double maxX = minX;
    double minY = ring.front().getY();
    double maxY = minY;
    for (const Mercator& p : ring) {
        if (!isFinite(p)) return true;
        minX = std::min(minX, p.getX());
        maxX = std::max(maxX, p.getX());
        minY = std::min(minY, p.getY());
        maxY = std::max(maxY, p.getY());
    }
    const IPoint& a = *line.getStartPt();
    const IPoint& b = *line.getEndPt();
    // The strict comparisons keep boxes that only touch: a ring spanning x from 4 to 6 and a
    // segment spanning x from 0 to 4 share x = 4 and still go on to the exact crossing test.
    return !(maxX < std::min(a.getX(), b.getX()) || minX > std::max(a.getX(), b.getX()) ||
             maxY < std::min(a.getY(), b.getY()) || minY > std::max(a.getY(), b.getY()));
}

// Callers take front() as the nearest crossing, and projectLineOnPolygon pairs crossings by their
// position in this order. Equal distances keep the order in which they were found.
void sortByDistanceFrom(const IPoint& start, EdgeCrossings* crossings) {
    std::stable_sort(crossings->begin(), crossings->end(),
                     [&start](const PredictedPath::EdgeCrossing& a, const PredictedPath::EdgeCrossing& b) {
                         return a.second.distance(start) < b.second.distance(start);
                     });
}

}  // namespace

// One query's view of either a floor or a property. Members stay null or empty when their part of
// the map data is not loaded, so the methods test for that instead of assuming a complete
// snapshot.
struct PredictedPath::LocationData {
    // The owners of what follows; one of them is set on each level.
    std::shared_ptr<PropertyData> property;
    std::shared_ptr<BuildingDataPos> building;
    std::shared_ptr<FloorPolygons> floor;
    // Set on the building level only; the property level asks the property itself for its cells.
    std::shared_ptr<SpatialGrid> grid;
    // Borrowed from the floor's or the property's polygons. While it is null, polygonWithEntity
    // finds nothing and a query sees no obstacles.
    const HashMap<int32_t, MapPolygon>* polygonMap = nullptr;
    // The entities of the level (building or property).
    std::shared_ptr<BuildingEntities> buildingEntities;
    std::shared_ptr<PropertyEntities> propertyEntities;
    const HashMap<int32_t, Entity>* entityMap = nullptr;
    std::vector<std::shared_ptr<MapPolygon>> boundaries;
    // Holds entity ids, not polygon ids, so a polygon counts as a boundary when it shares its
    // entity with one, even if it is a different polygon object.
    HashSet<int32_t> boundaryEntityIds;

    // Null means that no look-up is possible, for instance on a building level without a grid. The
    // queries then stop early, each with its own fallback: an empty list, the ray's end, the uncut
    // path or null.
    std::shared_ptr<SpatialGridCell> cell(const Line& line, float buffer) const {
        if (grid != nullptr) return grid->getCell(line, buffer);
        if (property != nullptr) return property->getSpatialGridCell(line, buffer);
        return nullptr;
    }

    bool isBoundary(const MapPolygon& polygon) const {
        return boundaryEntityIds.containsKey(polygon.getEntityId());
    }

    // The stored polygon of the id, with its entity in `entity`, when both exist; null otherwise. Both
    // stay valid while this data is held. The look-up copies no shared pointer, for the loops over the
    // polygons of a cell.
    const std::shared_ptr<MapPolygon>* polygonWithEntity(int32_t id, const Entity** entity) const {
        // Both maps are needed because whether a polygon blocks walking is stored with its entity.
        // A polygon whose entity is not found is skipped by the callers and so does not act as an
        // obstacle.
        if (polygonMap == nullptr || entityMap == nullptr) return nullptr;
        const std::shared_ptr<MapPolygon>* polygon = polygonMap->findEntry(id);
        if (polygon == nullptr || *polygon == nullptr) return nullptr;
        const std::shared_ptr<Entity>* found = entityMap->findEntry((*polygon)->getEntityId());
        if (found == nullptr || *found == nullptr) return nullptr;
        *entity = found->get();
        return polygon;
    }
};

PredictedPath::PredictedPath(int32_t propertyId, int32_t buildingId, int32_t floorId)
    : propertyId_(propertyId), buildingId_(buildingId), floorId_(floorId) {}

// Both ids must be at least 1. Building 5 with floor 0, for example, is handled on the property
// level.
bool PredictedPath::isBuildingLevel() const { return buildingId_ >= 1 && floorId_ >= 1; }

// Fills the snapshot from cached data and returns early with whatever was found when a part is
// absent. Owners are stored before pointers into them are taken, which keeps those pointers usable
// for as long as the snapshot lives.
PredictedPath::LocationData PredictedPath::locationData() const {
    LocationData data;
    MapDataManager* manager = MapDataManager::getInstance();
    if (isBuildingLevel()) {
        data.building = manager->getCachedBuildingDataPos(buildingId_);
        if (data.building == nullptr) return data;
        // Read before the polygons, so a snapshot may have a grid but no polygon map. The grid
        // then still gives a cell, but none of its ids resolves to a polygon.
        if (const std::shared_ptr<BuildingSpatialGrid> grids = data.building->getBuildingSpatialGrid()) {
            data.grid = grids->getFloorSpatialGrid(floorId_);
        }
        const std::shared_ptr<BuildingPolygons> polygons = data.building->getBuildingPolygons();
        if (polygons == nullptr) return data;
        data.floor = polygons->getFloorPolygonsMap().get(floorId_);
        if (data.floor == nullptr) return data;
        data.polygonMap = &data.floor->getPolygonMap();
        if (const std::shared_ptr<BuildingEntities> entities = data.building->getBuildingEntities()) {
            data.buildingEntities = entities;
            data.entityMap = &entities->getEntityMap();
        }
        for (const auto& [id, boundary] : data.floor->getBoundaryMap()) {
            if (boundary != nullptr) data.boundaries.push_back(boundary);
        }
    } else {
        data.property = manager->getCachedPropertyData(propertyId_);
        if (data.property == nullptr) return data;
        const std::shared_ptr<PropertyPolygons> polygons = data.property->getPropertyPolygons();
        if (polygons == nullptr) return data;
        data.polygonMap = &polygons->getPolygonMap();
        if (const std::shared_ptr<PropertyEntities> entities = data.property->getPropertyEntities()) {
            data.propertyEntities = entities;
            data.entityMap = &entities->getEntityMap();
        }
        if (std::shared_ptr<MapPolygon> boundary = polygons->getPropertyBoundary()) {
            data.boundaries.push_back(std::move(boundary));
        }
    }
    // The entries are dereferenced without a test, so both branches above must add non-null
    // boundaries only.
    for (const std::shared_ptr<MapPolygon>& boundary : data.boundaries) {
        data.boundaryEntityIds.insert(boundary->getEntityId());
    }
    return data;
}

float PredictedPath::realToMap() const {
    // The held description only: a query never starts a load.
    const std::shared_ptr<PropertyInfo> info =
        MapDataManager::getInstance()->getCachedPropertyInfo(propertyId_);
    return info != nullptr ? info->getRealToMap() : Current::real_to_map_scf.load();
}

float PredictedPath::mapToReal() const {
    const std::shared_ptr<PropertyInfo> info =
        MapDataManager::getInstance()->getCachedPropertyInfo(propertyId_);
    return info != nullptr ? info->getMapToReal() : Current::map_to_real_scf.load();
}

// All three ids must match exactly, so two property-level states with different floor ids below 1
// count as different, although isBuildingLevel treats them alike.
bool PredictedPath::isSameLocationState(const IZone& zone) const {
    return zone.getPropertyId() == propertyId_ && zone.getBuildingId() == buildingId_ &&
           zone.getFloorId() == floorId_;
}

// Data that is not loaded gives false, and the path queries then return null rather than a path
// that ignores the map. On the property level a point inside a building is not accessible, because
// buildings are handled by their own floors.
bool PredictedPath::isPointInAccessibleLocation(const IMercator& point) const {
    if (!isFinite(point)) return false;
    const MapDataManager* manager = MapDataManager::getInstance();
    if (isBuildingLevel()) {
        const std::shared_ptr<BuildingDataPos> building = manager->getCachedBuildingDataPos(buildingId_);
        return building != nullptr && building->isPointInAccessibleLocation(floorId_, point);
    }
    const std::shared_ptr<PropertyData> property = manager->getCachedPropertyData(propertyId_);
    return property != nullptr && property->isPointInsidePropertyAndOutsideOfBuildings(point);
}

const HashMap<int32_t, MapPolygon>* PredictedPath::getLocationStatePolygonMap() const {
    return locationData().polygonMap;
}

std::vector<std::shared_ptr<MapPolygon>> PredictedPath::getLocationStateBoundaries() const {
    return locationData().boundaries;
}

std::shared_ptr<SpatialGridCell> PredictedPath::getSpatialGridCell(const Line& line, float buffer) const {
    return locationData().cell(line, buffer);
}

// Casts a ray and keeps the crossing nearest to the start among the blocking polygons of the grid
// cell. The distance is in map units, so callers scale real metres first. With no hit, polygon is
// null and point is the ray's far end, so callers must test polygon before they treat the point as
// an obstacle.
PredictedPath::PointIntersectPolygonInfo PredictedPath::findClosestPointIntersectPolygonInfo(
    const IMercator& start, float heading, float distance, bool includeBoundaries) const {
    const Mercator end = stepAlong(start, heading, distance);
    PointIntersectPolygonInfo best{nullptr, end};
    if (!isFinite(start) || !isFinite(end)) return best;
    const Line ray(start, end);
    const LocationData data = locationData();
    const std::shared_ptr<SpatialGridCell> cell = data.cell(ray, kCellBuffer);
    if (cell == nullptr) return best;

    float bestDistance = std::numeric_limits<float>::max();
    const auto consider = [&](const std::shared_ptr<MapPolygon>& polygon) {
        if (!boxesMeet(ray, polygon->getBoundary())) return;
        for (const Mercator& crossing : ray.getIntersectionPointsWithPolygon(polygon->getBoundary())) {
            const float d = crossing.distance(start);
            // The null test accepts the first crossing whatever its distance. After that only a
            // strictly nearer one wins, so a boundary met both in the cell and in the boundary
            // list does not replace itself.
            if (best.polygon == nullptr || d < bestDistance) {
                best = {polygon, crossing};
                bestDistance = d;
            }
        }
    };
    for (const int32_t id : cell->getPolygonIdSet()) {
        const Entity* entity = nullptr;
        const std::shared_ptr<MapPolygon>* polygon = data.polygonWithEntity(id, &entity);
        if (polygon == nullptr) continue;
        if (!includeBoundaries && data.isBoundary(**polygon)) continue;
        if (entity->isBlocksWalkingPath()) consider(*polygon);
    }
    // Boundaries from this list count without asking whether their entity blocks walking, unlike
    // the polygons from the cell.
    if (includeBoundaries) {
        for (const std::shared_ptr<MapPolygon>& boundary : data.boundaries) consider(boundary);
    }
    return best;
}

// Returns the point where a straight walk would stop: the full distance when nothing is hit,
// otherwise a point obstacleBuffer real metres short of the hit. Null stands for a start that is
// not accessible, an obstacle nearer than the buffer, or a free distance below minDistance.
std::shared_ptr<Mercator> PredictedPath::findFurthestLineOfSightPoint(const IMercator& start, float heading,
                                                                      float maxDistance, float minDistance,
                                                                      float obstacleBuffer) const {
    if (!std::isfinite(heading) || !std::isfinite(maxDistance) || !std::isfinite(minDistance) ||
        !std::isfinite(obstacleBuffer)) {
        return nullptr;
    }
    if (!isPointInAccessibleLocation(start)) return nullptr;
    const PointIntersectPolygonInfo info =
        findClosestPointIntersectPolygonInfo(start, heading, maxDistance * realToMap(), true);
    if (!isFinite(info.point)) return nullptr;
    // With no obstacle, the point lies at maxDistance and is returned without comparing it with
    // minDistance.
    if (info.polygon == nullptr) return std::make_shared<Mercator>(info.point);

    const float scale = mapToReal();
    const float hitDistance = info.point.distance(start) * scale;
    // Share of the way from the hit back to the start that the buffer takes up. With a hit at 10 m
    // and a buffer of 2 m it is 0.2, and the point ends 8 m from the start. A value above 1 would
    // put the point behind the start.
    const float c = obstacleBuffer / hitDistance;
    // Also refuses a NaN ratio (an obstacle at the start with no buffer).
    if (!(c >= 0.0f && c <= 1.0f)) return nullptr;
    const double cd = static_cast<double>(c);
    auto point = std::make_shared<Mercator>(info.point.getX() + cd * (start.getX() - info.point.getX()),
                                            info.point.getY() + cd * (start.getY() - info.point.getY()));
    const float freeDistance = point->distance(start) * scale;
    if (freeDistance < minDistance) {
        debugLog.d("findFurthestLineOfSightPoint: Failed due to dist: %.2f", freeDistance);
        return nullptr;
    }
    return point;
}

// Gives the crossings of the segment with the ring as pairs of edge index and point, nearest to
// the line's start first. The index refers to the ring passed in, so the pairs are only meaningful
// together with that same ring.
PredictedPath::EdgeCrossings PredictedPath::findAllPointsIntersectPolygon(
    const std::vector<Mercator>& polygon, const Line& line) {
    if (polygon.empty()) return {};
    EdgeCrossings crossings = line.getIntersectionPointsAndSegmentIndicesWithPolygon(polygon);
    sortByDistanceFrom(*line.getStartPt(), &crossings);
    return crossings;
}

// Collects one entry for each blocking polygon that the line really crosses. The entries follow
// the order of the cell's id set, not the distance; only the crossings inside an entry are sorted.
std::vector<PredictedPath::AllPointIntersectPolygonInfo> PredictedPath::findAllPointsIntersectPolygon(
    const Line& line, bool includeBoundaries) const {
    std::vector<AllPointIntersectPolygonInfo> found;
    const LocationData data = locationData();
    const std::shared_ptr<SpatialGridCell> cell = data.cell(line, kCellBuffer);
    if (cell == nullptr) return found;
    for (const int32_t id : cell->getPolygonIdSet()) {
        const Entity* entity = nullptr;
        const std::shared_ptr<MapPolygon>* polygon = data.polygonWithEntity(id, &entity);
        if (polygon == nullptr) continue;
        if (!includeBoundaries && data.isBoundary(**polygon)) continue;
        if (!entity->isBlocksWalkingPath() || !boxesMeet(line, (*polygon)->getBoundary())) continue;
        EdgeCrossings crossings = findAllPointsIntersectPolygon((*polygon)->getBoundary(), line);
        if (crossings.empty()) continue;
        found.push_back({*polygon, std::make_shared<EdgeCrossings>(std::move(crossings))});
    }
    debugLog.v("%s (%d, %d, %d) findAllPointsIntersectPolygon: end of loop => num of intersections = %d",
               kLogTag, propertyId_, buildingId_, floorId_, static_cast<int>(found.size()));
    return found;
}

// Keeps the front of the path up to maxLength, measured along its segments. For (0, 0), (10, 0),
// (10, 10) and a limit of 15, the first segment fits, the second would reach 20, so the last point
// becomes (10, 5). Length is then 15 and truncated is true.
PredictedPath::PolyPath PredictedPath::truncatePath(const std::vector<Mercator>& path, float maxLength) {
    // A negative, NaN or infinite limit leaves the path uncut and reports length 0, so callers
    // that subtract from a budget must clamp at zero first.
    if (path.size() < 2 || !(maxLength >= 0.0f) || !std::isfinite(maxLength))
        return PolyPath(path, 0.0f, false);
    std::vector<Mercator> kept{path.front()};
    float length = 0.0f;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const float segment = path[i].distance(path[i + 1]);
        // Strict, so a path exactly as long as the limit goes through the cut below: it keeps its
        // full length but reports truncated as true.
        if (length + segment < maxLength) {
            kept.push_back(path[i + 1]);
            length += segment;
            continue;
        }
        const Mercator last = kept.back();
        kept.push_back(stepAlong(last, path[i].heading(path[i + 1]), maxLength - length));
        return PolyPath(std::move(kept), maxLength, true);
    }
    return PolyPath(path, length, false);
}

// Walks the path segment by segment and ends it before a blocking polygon. Boundaries are not left
// out here, so a boundary whose entity blocks walking can end the path too. If nothing is hit, the
// path comes back unchanged with its measured length.
PredictedPath::PolyPath PredictedPath::truncatePathBeforeObstacles(const std::vector<Mercator>& path) const {
    if (path.size() <= 1) return PolyPath(path, 0.0f, false);
    const LocationData data = locationData();
    const std::shared_ptr<SpatialGridCell> cell = data.cell(Line(path.front(), path.back()), kCellBuffer);
    // Length 0 is reported together with the whole path, so a caller that compares the length with
    // a positive minimum rejects it.
    if (cell == nullptr) return PolyPath(path, 0.0f, false);
    const float stop = kObstacleStopReal * realToMap();

    std::vector<Mercator> kept{path.front()};
    float length = 0.0f;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const Line segment(path[i], path[i + 1]);
        for (const int32_t id : cell->getPolygonIdSet()) {
            const Entity* entity = nullptr;
            const std::shared_ptr<MapPolygon>* polygon = data.polygonWithEntity(id, &entity);
            if (polygon == nullptr || !entity->isBlocksWalkingPath()) continue;
            if (!boxesMeet(segment, (*polygon)->getBoundary())) continue;
            const EdgeCrossings crossings = findAllPointsIntersectPolygon((*polygon)->getBoundary(), segment);
            if (crossings.empty()) continue;
            // The crossing nearest to the segment's start: the first in the ring's edge order may be the
            // obstacle's far side, and a cut there would end the path inside the obstacle.
            const double back = static_cast<double>(path[i].heading(path[i + 1])) + M_PI;
            // Steps back from the crossing, against the direction of walking. On a segment heading
            // along x that meets a wall at x = 10, with a scale of 1, the path ends at x = 8.8.
            const Mercator cut = stepAlong(crossings.front().second, back, stop);
            length += cut.distance(path[i]);
            kept.push_back(cut);
            return PolyPath(std::move(kept), length, true);
        }
        kept.push_back(path[i + 1]);
        length += segment.segmentLength();
    }
    return PolyPath(path, length, false);
}

// Grows the ring for a positive distance and shrinks it for a negative one. The result is usable
// only as a single ring, because the callers walk along one boundary; a ring that vanishes or
// splits gives null.
std::shared_ptr<std::vector<Mercator>> PredictedPath::getBufferedPolygon(const std::vector<Mercator>& polygon,
                                                                         float distance) {
    BgPolygon shape;
    if (polygon.empty() || !isUsableDistance(distance) || !toBgPolygon(polygon, &shape)) return nullptr;
    const BgMultiPolygon result = bufferOf(shape, distance);
    if (result.size() != 1) {
        debugLog.v("getBufferedPolygon: multiple polygons detected, this should not happen");
        return nullptr;
    }
    return std::make_shared<std::vector<Mercator>>(fromBgRing(result.front().outer()));
}

// Buffers the rings together, so those that overlap after growing come back as one. Two obstacles
// 1.5 m apart and grown by 1 m each give a single ring, and a caller cannot match results to
// inputs by index.
std::shared_ptr<std::vector<std::vector<Mercator>>> PredictedPath::getBufferedPolygonsFromMultiplePolygons(
    const std::vector<std::vector<Mercator>>& polygons, float distance) {
    if (polygons.empty() || !isUsableDistance(distance)) return nullptr;
    BgMultiPolygon shapes;
    for (const Ring& ring : polygons) {
        BgPolygon shape;
        // One unusable ring fails the whole call. Leaving it out would let a path run through an
        // obstacle that nothing reported.
        if (!toBgPolygon(ring, &shape)) return nullptr;
        shapes.push_back(std::move(shape));
    }
    bg::correct(shapes);
    const BgMultiPolygon result = bufferOf(shapes, distance);
    if (result.empty()) {
        debugLog.v(
            "getBufferedPolygonForMultiplePolygons: no buffered polygon evaluated, this should not happen => "
            "retuning nullptr");
        return nullptr;
    }
    auto rings = std::make_shared<std::vector<std::vector<Mercator>>>();
    rings->reserve(result.size());
    // Only outer rings are kept. A courtyard closed in by joined obstacles is dropped, so the
    // tracing goes round the outside of the group.
    for (const BgPolygon& shape : result) rings->push_back(fromBgRing(shape.outer()));
    return rings;
}

// Moves the start to the nearest point of the ring shrunk by 0.7 m. A user 0.2 m from a straight
// wall is placed 0.7 m from it, which lies inside the 0.5 m ring traced next. Only the line's
// start point is used.
std::shared_ptr<Mercator> PredictedPath::getNewStartPointInsidePolygon(const std::vector<Mercator>& polygon,
                                                                       const Line& line, float realToMap) {
    const std::shared_ptr<std::vector<Mercator>> shrunk =
        getBufferedPolygon(polygon, -kInsideMinimumDistanceReal * realToMap);
    if (shrunk == nullptr) {
        debugLog.v(
            "getNewStartPointInsidePolygon: an inside-buffered polygon could not be found, consider reducing "
            "INSIDE_POLYGON_MINIMUM_DISTANCE_REAL ");
        return nullptr;
    }
    return nearestPointOnRings({*shrunk}, *line.getStartPt());
}

// Counterpart for obstacles: the start goes to the nearest point on the outlines grown by 1.2 m.
// All obstacles are grown together, so the new point is not inside the grown outline of a
// neighbouring one.
std::shared_ptr<Mercator> PredictedPath::getNewStartPointOutsidePolygon(
    const std::vector<std::vector<Mercator>>& polygons, const Line& line, float realToMap) {
    const std::shared_ptr<std::vector<std::vector<Mercator>>> grown =
        getBufferedPolygonsFromMultiplePolygons(polygons, kOutsideMinimumDistanceReal * realToMap);
    if (grown == nullptr) {
        debugLog.v(
            "getNewStartPointOutsidePolygon: an outside-buffered polygon could not be found, consider "
            "increasing OUTSIDE_POLYGON_MINIMUM_DISTANCE_REAL ");
        return nullptr;
    }
    return nearestPointOnRings(*grown, *line.getStartPt());
}

// ---- Obstacle tracing.

std::shared_ptr<std::vector<Mercator>> PredictedPath::findPathByLineOfSightOrTraceObstacle(
    const IMercator& start, float heading, float maxLength, float minLength) const {
    debugLog.v(
        "findPathByLineOfSightOrTraceObstacle: "
        "=============================================================");
    const double startedMs = TimeHelper::unixTime_ms();
    if (!std::isfinite(heading) || !std::isfinite(maxLength) || !std::isfinite(minLength)) return nullptr;
    if (!isPointInAccessibleLocation(start)) return nullptr;

    // The lengths arrive in real metres and are compared with map distances below, so both are
    // scaled once here.
    const float s = realToMap();
    const float length = maxLength * s;
    const float minimum = minLength * s;
    const Mercator end = stepAlong(start, heading, length);
    if (!isFinite(end)) return nullptr;
    Line r(start, end);
    std::shared_ptr<std::vector<Mercator>> projected;

    for (const std::shared_ptr<MapPolygon>& boundary : getLocationStateBoundaries()) {
        const Ring& ring = boundary->getBoundary();
        // A boundary matters only if the line crosses it and the start stands inside it. The
        // crossing test looks at the whole line, so a heading that stays within the floor leaves
        // this loop without changes.
        if (findAllPointsIntersectPolygon(ring, r).empty() ||
            !MathCalc::pointInPolygon(*r.getStartPt(), ring)) {
            continue;
        }
        debugLog.v("findPathByLineOfSightOrTraceObstacle: boundary intersection detected");
        if (MathCalc::distFromPointToPolygon(*r.getStartPt(), ring) < kInsideMinimumDistanceReal * s) {
            const std::shared_ptr<Mercator> moved = getNewStartPointInsidePolygon(ring, r, s);
            if (moved == nullptr) {
                debugLog.v(
                    "traceInsidePolygonByBuffering: Failed to evaluate a modified start point, returning "
                    "nullptr");
                return nullptr;
            }
            r = Line(*moved, *r.getEndPt());
        }
        const std::shared_ptr<std::vector<Mercator>> shrunk =
            getBufferedPolygon(ring, -kInsideTraceBufferReal * s);
        if (shrunk == nullptr) return nullptr;
        // Searched again on the shrunk ring, after a possible move of the start, because the edge
        // indices must belong to the ring that is walked.
        auto crossings = std::make_shared<EdgeCrossings>(findAllPointsIntersectPolygon(*shrunk, r));
        if (crossings->empty()) return nullptr;
        const int32_t k = crossings->front().first;
        const double dx = r.getEndPt()->getX() - r.getStartPt()->getX();
        const double dy = r.getEndPt()->getY() - r.getStartPt()->getY();
        const Mercator& a = (*shrunk)[k];
        const Mercator& b = (*shrunk)[k + 1];
        // Picks the walking direction by the sign of the dot product between the line and the
        // crossed edge. Heading (10, 2) against an edge running (-1, 4) gives -10 + 8 = -2, so the
        // walk goes backward, towards the edge's first point.
        const bool forward = dx * (b.getX() - a.getX()) + dy * (b.getY() - a.getY()) >= 0.0;
        // A second crossing is where the line comes back inside the ring. Ending the line there
        // also limits the slide, because projectLineOnPolygon takes the line's length as its
        // budget.
        if (crossings->size() >= 2) r = Line(*r.getStartPt(), (*crossings)[1].second);
        projected = projectLineOnPolygon(crossings, *shrunk, r, true, forward);
        // Fewer than three points means there is no slide after the start and the crossing, so
        // there is nothing to follow along the boundary.
        if (projected == nullptr || projected->size() < 3) return nullptr;
        // Only the straight part up to the boundary is searched for obstacles from here on. The
        // points after it stay in projected and are joined on again later.
        r = Line(*r.getStartPt(), (*projected)[1]);
        break;
    }

    // Boundaries are left out because the loop above has dealt with them; counting one again would
    // send a clear path into the obstacle tracing.
    const std::vector<AllPointIntersectPolygonInfo> hits = findAllPointsIntersectPolygon(r, false);
    debugLog.v("findPathByLineOfSightOrTraceObstacle: Number of polygons intersected with: %d",
               static_cast<int>(hits.size()));

    const auto finish = [&](const std::vector<Mercator>& points) -> std::shared_ptr<std::vector<Mercator>> {
        if (!allFinite(points)) return nullptr;
        debugLog.d("findPathByLineOfSightOrTraceObstacle: dT_total(ms): %d",
                   static_cast<int>(std::lround(TimeHelper::unixTime_ms() - startedMs)));
        return std::make_shared<std::vector<Mercator>>(points);
    };

    if (hits.empty()) {
        std::vector<Mercator> path = straightPath(r);
        debugLog.v("findPathByLineOfSightOrTraceObstacle: 1. Has LOS");
        if (projected != nullptr) {
            // Starts at index 2: point 0 is the start and point 1 is already the end of r. The
            // slide has not been checked for obstacles yet, hence the cut that follows.
            appendFrom(&path, *projected, 2);
            PolyPath cut = truncatePathBeforeObstacles(path);
            if (cut.truncated) {
                debugLog.v(
                    "findPathByLineOfSightOrTraceObstacle: 2. Has LOS: Truncated path due to obstacles => "
                    "Path "
                    "Length: %d",
                    static_cast<int>(cut.points.size()));
            }
            path = std::move(cut.points);
        }
        const PolyPath result = truncatePath(path, length);
        if (result.length < minimum) return nullptr;
        return finish(result.points);
    }

    std::shared_ptr<MapPolygon> containing;
    for (const AllPointIntersectPolygonInfo& hit : hits) {
        if (hit.polygon == nullptr) {
            debugLog.v(
                "findPathByLineOfSightOrTraceObstacle: This should not happen => getPolygon() = nullptr");
            return nullptr;
        }
        const std::shared_ptr<Entity> entity = hit.polygon->getEntity();
        if (entity == nullptr) continue;
        // Standing inside a polygon is accepted only when its entity allows it. The user is then
        // kept within that polygon; in the other cases the path goes round the outside.
        if (entity->isValidWithinPolygon() &&
            MathCalc::pointInPolygon(*r.getStartPt(), hit.polygon->getBoundary())) {
            containing = hit.polygon;
            break;
        }
    }
    std::shared_ptr<std::vector<Mercator>> traced;
    if (containing != nullptr) {
        debugLog.v("findPathByLineOfSightOrTraceObstacle: Start point => **INSIDE** polygon");
        traced = traceInsidePolygonByBuffering(containing->getBoundary(), r);
    } else {
        debugLog.v("findPathByLineOfSightOrTraceObstacle: Start point => **OUTSIDE** polygon");
        traced = traceOutsidePolygonByBuffering(r);
    }
    if (traced == nullptr) return nullptr;
    std::vector<Mercator> path = std::move(*traced);
    if (containing == nullptr) {
        // Starts at index 1, not 2 as in the clear case, because a trace round an obstacle need
        // not end at that point.
        if (projected != nullptr) appendFrom(&path, *projected, 1);
        PolyPath cut = truncatePathBeforeObstacles(path);
        // Checked before the path is shortened to its maximum, so a path that an obstacle cuts too
        // early is refused. A trace inside a polygon takes neither this test nor the obstacle cut.
        if (cut.length < minimum) return nullptr;
        path = std::move(cut.points);
    }
    const PolyPath result = truncatePath(path, length);
    if (result.truncated) {
        debugLog.v(
            "findPathByLineOfSightOrTraceObstacle: 4. Has Non-LOS: Truncated path (too long) => Path Length: "
            "%d",
            static_cast<int>(result.points.size()));
    } else {
        debugLog.v("findPathByLineOfSightOrTraceObstacle: 5. Has Non-LOS: => Path Length: %d",
                   static_cast<int>(result.points.size()));
    }
    return finish(result.points);
}

// Follows the inner side of the polygon the user stands in. A start less than 0.7 m from the wall
// is moved inwards, the ring is shrunk by 0.5 m, and the line is slid along that ring in the
// direction that ends nearer to the line's end.
std::shared_ptr<std::vector<Mercator>> PredictedPath::traceInsidePolygonByBuffering(
    const std::vector<Mercator>& polygon, const Line& line) const {
    if (!isFinite(*line.getStartPt()) || !isFinite(*line.getEndPt())) return nullptr;
    const float s = realToMap();
    Line r = line;
    if (MathCalc::distFromPointToPolygon(*line.getStartPt(), polygon) < kInsideMinimumDistanceReal * s) {
        const std::shared_ptr<Mercator> moved = getNewStartPointInsidePolygon(polygon, r, s);
        if (moved == nullptr) {
            debugLog.v(
                "traceInsidePolygonByBuffering: 2. Failed to evaluate a minimum inner-buffered polygon, "
                "returning "
                "nullptr");
            return nullptr;
        }
        r = Line(*moved, *r.getEndPt());
    }
    const std::shared_ptr<std::vector<Mercator>> shrunk =
        getBufferedPolygon(polygon, -kInsideTraceBufferReal * s);
    if (shrunk == nullptr) {
        debugLog.v(
            "traceInsidePolygonByBuffering: 3. Failed to evaluate an inner-buffered polygon, returning "
            "nullptr");
        return nullptr;
    }
    // The crossings of the line as given; the slide below starts from the moved start.
    auto crossings = std::make_shared<EdgeCrossings>(findAllPointsIntersectPolygon(*shrunk, line));
    debugLog.v("traceInsidePolygonByBuffering: Non-LOS => buffered_intersections = %d",
               static_cast<int>(crossings->size()));
    // The line stays within the shrunk ring, so the straight segment from the possibly moved start
    // is already a valid path.
    if (crossings->empty()) {
        auto path = std::make_shared<std::vector<Mercator>>(straightPath(r));
        debugLog.v(
            "traceInsidePolygonByBuffering: 4. Has LOS with buffered polygon, should rarely happen. Path "
            "Length: %d",
            static_cast<int>(path->size()));
        return finiteOrNull(path);
    }
    std::shared_ptr<std::vector<Mercator>> path =
        traverseByShortestEndPointDistance(crossings, *shrunk, r, true);
    if (path == nullptr) {
        debugLog.v(
            "traceInsidePolygonByBuffering: This should not happen => path = nullptr =>  returning nullptr");
        return nullptr;
    }
    debugLog.v("traceInsidePolygonByBuffering: Traverse by shortest end-point => path size = %d",
               static_cast<int>(path->size()));
    return finiteOrNull(path);
}

// Goes round the blocking polygons of the cell. They are buffered together, the ring met first is
// walked in both directions, and the last segment is then checked for further obstacles. Without a
// blocking polygon in the cell the buffering has no input and the result is null.
std::shared_ptr<std::vector<Mercator>> PredictedPath::traceOutsidePolygonByBuffering(const Line& line) const {
    if (!isFinite(*line.getStartPt()) || !isFinite(*line.getEndPt())) return nullptr;
    const LocationData data = locationData();
    const std::shared_ptr<SpatialGridCell> cell = data.cell(line, kCellBuffer);
    if (cell == nullptr) return nullptr;
    const float s = realToMap();

    std::vector<Ring> obstacles;
    float nearest = std::numeric_limits<float>::max();
    for (const int32_t id : cell->getPolygonIdSet()) {
        const Entity* entity = nullptr;
        const std::shared_ptr<MapPolygon>* polygon = data.polygonWithEntity(id, &entity);
        if (polygon == nullptr || data.isBoundary(**polygon) || !entity->isBlocksWalkingPath()) continue;
        obstacles.push_back((*polygon)->getBoundary());
        // Remains at the largest float when there are no obstacles, so the start is not moved in
        // that case.
        nearest = std::min(nearest, MathCalc::distFromPointToPolygon(*line.getStartPt(), obstacles.back()));
    }

    Line r = line;
    if (nearest < kOutsideMinimumDistanceReal * s) {
        const std::shared_ptr<Mercator> moved = getNewStartPointOutsidePolygon(obstacles, line, s);
        if (moved == nullptr) {
            debugLog.v(
                "findPathByLineOfSightOrTraceObstacle: 1. Failed to evaluate a minimum outside-buffered "
                "polygon, "
                "returning nullptr");
            return nullptr;
        }
        r = Line(*moved, *line.getEndPt());
    }
    const std::shared_ptr<std::vector<Ring>> grown =
        getBufferedPolygonsFromMultiplePolygons(obstacles, kOutsideTraceBufferReal * s);
    if (grown == nullptr) {
        debugLog.v(
            "traceOutsidePolygonByBuffering: 2. Failed to evaluate an outer-buffered polygon, returning "
            "nullptr");
        return nullptr;
    }

    const Ring* chosen = nullptr;
    std::shared_ptr<EdgeCrossings> chosenCrossings;
    float chosenDistance = std::numeric_limits<float>::max();
    // Several separate rings may remain after buffering; the walk follows the one whose first
    // crossing is nearest to the start. The pointer stays good because grown is not changed and
    // lives until the method returns.
    for (const Ring& ring : *grown) {
        EdgeCrossings crossings = findAllPointsIntersectPolygon(ring, r);
        if (crossings.empty()) continue;
        const float d = crossings.front().second.distance(*r.getStartPt());
        if (chosen == nullptr || d < chosenDistance) {
            chosen = &ring;
            chosenCrossings = std::make_shared<EdgeCrossings>(std::move(crossings));
            chosenDistance = d;
        }
    }
    if (chosen == nullptr) {
        auto path = std::make_shared<std::vector<Mercator>>(straightPath(r));
        debugLog.v(
            "traceOutsidePolygonByBuffering: 3. Has LOS with buffered polygon, should rarely happen. Path "
            "Length: %d",
            static_cast<int>(path->size()));
        return finiteOrNull(path);
    }
    std::shared_ptr<std::vector<Mercator>> path =
        traverseByShortestEndPointDistance(chosenCrossings, *chosen, r, false);
    if (path == nullptr) {
        debugLog.v(
            "traceOutsidePolygonByBuffering: This should not happen => path = nullptr =>  returning nullptr");
        return nullptr;
    }
    debugLog.v("traceOutsidePolygonByBuffering: Traverse by shortest end-point => path size = %d",
               static_cast<int>(path->size()));

    // The last segment leaves the traced ring and heads for the line's end, where a different
    // obstacle or a boundary may stand.
    if (path->size() >= 2) {
        const Mercator& from = (*path)[path->size() - 2];
        Mercator& last = path->back();
        const float heading = from.heading(last);
        const PointIntersectPolygonInfo hit =
            findClosestPointIntersectPolygonInfo(from, heading, from.distance(last), true);
        if (hit.polygon != nullptr) {
            // The heading was read before this write, since last refers to the point being
            // replaced. The new end lies 1.2 real metres before the hit, seen from the previous
            // point.
            last = stepAlong(hit.point, static_cast<double>(heading) + M_PI, kObstacleStopReal * s);
            debugLog.v("traceOutsidePolygonByBuffering: 4. Truncated last segment");
        }
    }
    return finiteOrNull(path);
}

// Walks the ring both ways with the same length budget and returns the path that ends nearer to
// the line's end. If either direction fails, the result is null, even when the other one
// succeeded.
std::shared_ptr<std::vector<Mercator>> PredictedPath::traverseByShortestEndPointDistance(
    const std::shared_ptr<EdgeCrossings>& crossings, const std::vector<Mercator>& polygon, const Line& line,
    bool startInside) {
    if (crossings == nullptr || crossings->empty() || polygon.empty()) return nullptr;
    std::shared_ptr<std::vector<Mercator>> forward =
        projectLineOnPolygon(crossings, polygon, line, startInside, true);
    std::shared_ptr<std::vector<Mercator>> backward =
        projectLineOnPolygon(crossings, polygon, line, startInside, false);
    if (forward == nullptr || backward == nullptr || forward->empty() || backward->empty()) {
        debugLog.v(
            "traverseByShortestEndPointDistance: Forward and/or Backward polygon traversals cannot be found "
            "=> "
            "retuning nullptr");
        return nullptr;
    }
    const IPoint& end = *line.getEndPt();
    // The strict comparison gives ties to the backward path. Take a line from (0, 0) to (10, 0)
    // and a clockwise ring spanning x from 4 to 6 and y from -1 to 3: forward goes over the top
    // and stops at (6, 2), about 4.5 from the end, while backward reaches (8, 0), 2 from the end,
    // and wins.
    if (backward->back().distance(end) > forward->back().distance(end)) {
        debugLog.v("traverseByShortestEndPointDistance: **FORWARD** traversal");
        return forward;
    }
    debugLog.v("traverseByShortestEndPointDistance: **BACKWARD** traversal");
    return backward;
}

// Replaces the parts of the line that run through the forbidden side of the ring with walks along
// it, then goes on along the line. Crossings must be sorted by distance from the line's start and
// belong to this ring. With startInside the forbidden side is the outside, otherwise the inside.
std::shared_ptr<std::vector<Mercator>> PredictedPath::projectLineOnPolygon(
    const std::shared_ptr<EdgeCrossings>& crossings, const std::vector<Mercator>& polygon, const Line& line,
    bool startInside, bool forward) {
    if (crossings == nullptr || crossings->empty() || polygon.empty()) return nullptr;
    if (!isFinite(*line.getStartPt()) || !isFinite(*line.getEndPt())) return nullptr;
    EdgeCrossings usable;
    for (const EdgeCrossing& crossing : *crossings) {
        if (isUsableCrossing(crossing, polygon)) usable.push_back(crossing);
    }
    debugLog.v("projectLineOnPolygon: intersections.size() = %d, mod_intersections.size() = %d",
               static_cast<int>(crossings->size()), static_cast<int>(usable.size()));

    // Stretch k runs along the boundary from starts[k] to ends[k]; an open last stretch has no end.
    EdgeCrossings starts;
    EdgeCrossings ends;
    // Crossings alternate between leaving and regaining the allowed side: the first, third and
    // fifth open a stretch, the second and fourth close one. Three crossings give two starts and
    // one end, so the last stretch is open.
    for (size_t i = 0; i < usable.size(); ++i) (i % 2 == 0 ? starts : ends).push_back(usable[i]);
    // With startInside the last stretch keeps its open end; otherwise the infinite line closes it.
    if (starts.size() == ends.size() + 1 && !startInside) {
        const std::optional<EdgeCrossing> closing = closingCrossing(line, polygon, starts.back().second);
        if (!closing) {
            debugLog.v(
                "projectLineOnPolygon: end_point = nullptr, this should technically never happen, but if it "
                "does in "
                "some weird corner case, return nullptr");
            return nullptr;
        }
        ends.push_back(*closing);
    }
    debugLog.v("projectLineOnPolygon: start_edges = %d,  end_edges = %d  ", static_cast<int>(starts.size()),
               static_cast<int>(ends.size()));
    if (starts.empty()) {
        debugLog.v("projectLineOnPolygon: this should not be reached");
        return nullptr;
    }

    // The path may be as long as the line, so each detour is paid for with distance along the
    // original heading.
    const float budget = line.segmentLength();
    auto path = std::make_shared<std::vector<Mercator>>(std::vector<Mercator>{pointOf(*line.getStartPt())});
    float travelled = 0.0f;
    // A start already on the crossing is not added twice, which would create a segment without
    // length.
    if (!line.getStartPt()->isClose(starts.front().second)) {
        path->push_back(starts.front().second);
        travelled = starts.front().second.distance(*line.getStartPt());
    }
    for (size_t k = 0; k < starts.size(); ++k) {
        if (k >= ends.size()) {
            // Only an open end lacks its end crossing.
            const int32_t j = starts[k].first;
            // An open stretch adds just one corner, the end of the crossed edge in the walking
            // direction: point j + 1 forward, point j backward. isUsableCrossing has checked both
            // indices. This step is not measured against the budget; the public query shortens the
            // finished path.
            path->push_back(polygon[static_cast<size_t>(forward ? j + 1 : j)]);
            debugLog.v("projectLineOnPolygon: Inside polygon - truncating");
            return finiteOrNull(path);
        }
        const std::vector<Mercator> along =
            getBoundaryPathBetweenTwoPointsOnPolygon(polygon, starts[k], ends[k], forward);
        // The clamp matters because truncatePath leaves a path uncut when its limit is negative.
        // With the budget spent, a limit of 0 ends the walk right here.
        const PolyPath cut = truncatePath(along, std::max(0.0f, budget - travelled));
        // Point 0 of the walk is the stretch's start crossing, which is already in the path.
        appendFrom(path.get(), cut.points, 1);
        if (cut.truncated) return finiteOrNull(path);
        travelled += cut.length;

        // Between two stretches the path returns to the line up to the next start crossing; after
        // the last one it heads for the line's end.
        const Mercator target = k + 1 < starts.size() ? starts[k + 1].second : pointOf(*line.getEndPt());
        const float toTarget = path->back().distance(target);
        if (travelled + toTarget <= budget) {
            path->push_back(target);
            travelled += toTarget;
            debugLog.v("projectLineOnPolygon: Adding along original line");
            continue;
        }
        const Mercator from = path->back();
        // Uses up what is left. In the backward walk of the ring example at
        // traverseByShortestEndPointDistance, 4 units lead to the ring and 1 + 2 + 1 go round it.
        // With 2 of 10 left at (6, 0) and 4 still to go, the path ends at (8, 0).
        path->push_back(stepAlong(from, from.heading(target), std::max(0.0f, budget - travelled)));
        debugLog.v("projectLineOnPolygon: Adding along original line and truncating");
        return finiteOrNull(path);
    }
    debugLog.v("projectLineOnPolygon: this should not be reached");
    return nullptr;
}

// Collects the points along a closed ring from one crossing to another. Both crossing points are
// included, and the corners passed lie between them. Edge indices outside the ring give an empty
// result.
std::vector<Mercator> PredictedPath::getBoundaryPathBetweenTwoPointsOnPolygon(
    const std::vector<Mercator>& polygon, const EdgeCrossing& start, const EdgeCrossing& end, bool forward) {
    if (polygon.size() < 4) return {};
    // Number of edges: the last point repeats the first, so a square stored as five points has
    // four edges.
    const int64_t m = static_cast<int64_t>(polygon.size()) - 1;
    if (start.first < 0 || start.first >= m || end.first < 0 || end.first >= m) return {};
    std::vector<Mercator> path{start.second};
    for (int64_t i = 0; i < m; ++i) {
        // Wraps round the ring; m is added first because the backward index can be negative, and
        // the remainder would then be negative too. On a square from edge 3 to edge 1, forward
        // visits edges 3, 0, 1 and backward visits 3, 2, 1.
        const int64_t k = ((forward ? start.first + i : start.first - i) + m) % m;
        // Tested before a corner is added, so two crossings on the same edge are joined directly
        // and both directions give the same path.
        if (k == end.first) {
            path.push_back(end.second);
            return path;
        }
        // Walking forward leaves edge k at its second point, walking backward at its first.
        path.push_back(polygon[static_cast<size_t>(forward ? k + 1 : k)]);
    }
    return {};
}

}  // namespace VelnoraCpp
