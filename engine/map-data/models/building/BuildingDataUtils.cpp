/*
 * Answers a building's look-ups and geometric queries from the collections that the getters
 * supply, without keeping results between calls. Queries take the collections they need as local
 * shared pointers, and a missing one gives null, an empty result or false. Location queries narrow
 * the work in two steps: the floor's spatial grid yields a cell with candidate ids, then exact
 * polygon or segment tests decide. Line of sight, walkable areas and the entity look-up share that
 * path, and the landmark search at the end calls back into the line-of-sight test.
 */
#include "engine/map-data/models/building/BuildingDataUtils.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/models/MercatorZone.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/core-models/PlaneSegment.h"
#include "engine/geometry/models/positioning-models/IMercator.h"
#include "engine/map-data/models/MixedHexGrid.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/building/BuildingEntrances.h"
#include "engine/map-data/models/building/BuildingNodes.h"
#include "engine/map-data/models/building/BuildingPolygons.h"
#include "engine/map-data/models/building/BuildingSpatialGrid.h"
#include "engine/map-data/models/building/BuildingTransitions.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/NearbyLandmarks.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/SpatialGrid.h"
#include "engine/map-data/models/general/SpatialGridCell.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

constexpr char kLogTag[] = "BuildingDataUtils:";

// Cell buffers (map metres) of the location tests, the entity look-up and the landmark search.
constexpr float kLocationBuffer = 10.0f;
// How close (map metres) a point may come to its grid cell's edge before cellHoldingPoint merges the cells
// around it. MathCalc::pointInPolygon decides y exactly and rounds the crossing x by a few units in the
// last place of the coordinates (nanometres for mercator metres), far below this.
constexpr double kCellEdgeMargin = 1e-6;
constexpr float kEntityAtPointBuffer = 10.0f;
constexpr float kLandmarkBuffer = 30.0f;

// Whether the sight line crosses an edge of the closed ring properly (touching and running along an
// edge do not count). Edges with an end point close to `skipCorner`, when given, are not tested.
bool crossesRing(const PlaneSegment& sight, const std::vector<Mercator>& ring, const IPoint* skipCorner) {
    // A closed ring repeats its first point, so a square has 5 points and gives 4 edges. Writing
    // the bound as i + 1 keeps an empty ring from wrapping the unsigned size below zero; rings of
    // 0 or 1 points have no edges and cross nothing.
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        const Mercator& a = ring[i];
        const Mercator& b = ring[i + 1];
        // Polygons that share the corner being looked at have edges ending there. Skipping those
        // edges keeps a neighbour from hiding the corner merely by meeting the target at it.
        if (skipCorner != nullptr && (a.isClose(*skipCorner) || b.isClose(*skipCorner))) continue;
        if (sight.crosses(PlaneSegment(a.getX(), a.getY(), b.getX(), b.getY()), true)) return true;
    }
    return false;
}

PlaneSegment segmentOf(const IPoint& from, const IPoint& to) {
    return PlaneSegment(from.getX(), from.getY(), to.getX(), to.getY());
}

// Makes a point inaccessible: floor openings, inaccessible areas and obstacles that are not furniture.
bool makesInaccessible(const Entity& entity) {
    // Furniture is exempt from the obstacle test alone: a piece of furniture that is itself marked
    // inaccessible still excludes the point.
    return entity.isFloorOpening() || entity.isInaccessible() ||
           (entity.isObstacleType() && !entity.isFurniture());
}

// Takes a point off the pathway: what makes it inaccessible, and rooms and washrooms.
bool leavesPathway(const Entity& entity) {
    // A room is thus accessible but not pathway: a point inside a plain room can pass
    // isPointInAccessibleLocation but fails isPointInPathway. Both predicates are handed to
    // isClearOf as function pointers, so they have to keep the same signature.
    return makesInaccessible(entity) || entity.isRoom() || entity.isWashroom();
}

}  // namespace

// ---- Look-ups

std::vector<int32_t> BuildingDataUtils::getFloorIds() const {
    const std::shared_ptr<BuildingInfo> info = getBuildingInfo();
    return info == nullptr ? std::vector<int32_t>() : info->getFloorIds();
}

std::shared_ptr<MapPolygon> BuildingDataUtils::getBuildingBoundary() const {
    const std::shared_ptr<BuildingPolygons> polygons = getBuildingPolygons();
    return polygons == nullptr ? nullptr : polygons->getBuildingBoundary();
}

std::shared_ptr<FloorPolygons> BuildingDataUtils::getFloorPolygons(int32_t floorId) const {
    const std::shared_ptr<BuildingPolygons> polygons = getBuildingPolygons();
    return polygons == nullptr ? nullptr : polygons->getFloorPolygonsMap().get(floorId);
}

std::shared_ptr<LevelMixedHexGrid> BuildingDataUtils::getLevelMixedHexGrid(int32_t floorId) const {
    const std::shared_ptr<MixedHexGrid> grid = getMixedHexGrid();
    return grid == nullptr ? nullptr : grid->getLevelMixedHexGrid(floorId);
}

std::shared_ptr<MapPolygon> BuildingDataUtils::getPolygon(int32_t floorId, int32_t polygonId) const {
    const std::shared_ptr<BuildingPolygons> polygons = getBuildingPolygons();
    return polygons == nullptr ? nullptr : polygons->getPolygon(floorId, polygonId);
}

std::shared_ptr<MapPolygon> BuildingDataUtils::getPolygon(int32_t polygonId) const {
    const std::shared_ptr<BuildingPolygons> polygons = getBuildingPolygons();
    if (polygons == nullptr) return nullptr;
    return findOnFloors([&](int32_t floorId) { return polygons->getPolygon(floorId, polygonId); });
}

std::shared_ptr<Entity> BuildingDataUtils::getEntity(int32_t entityId) const {
    const std::shared_ptr<BuildingEntities> entities = getBuildingEntities();
    return entities == nullptr ? nullptr : entities->getEntity(entityId);
}

std::shared_ptr<Node> BuildingDataUtils::getNode(const int32_t& nodeId) const {
    const std::shared_ptr<BuildingNodes> nodes = getBuildingNodes();
    return nodes == nullptr ? nullptr : nodes->getNode(nodeId);
}

// The key here is the id of the entrance's entity. The entrance ids that the grid cells list are
// looked up through getEntranceMap instead, so the two kinds of id must not be mixed.
std::shared_ptr<BuildingEntrance> BuildingDataUtils::getBuildingEntrance(int32_t entityId) const {
    const std::shared_ptr<BuildingEntrances> entrances = getBuildingEntrances();
    return entrances == nullptr ? nullptr : entrances->getBuildingEntrance(entityId);
}

std::shared_ptr<Transition> BuildingDataUtils::getTransition(const int32_t& startNodeId,
                                                             const int32_t& endNodeId) const {
    const std::shared_ptr<BuildingTransitions> transitions = getBuildingTransitions();
    if (transitions == nullptr) return nullptr;
    const std::shared_ptr<Node> start = getNode(startNodeId);
    // The link is checked from the start node's side, so direction matters: asking for 5 to 9
    // needs node 5 to list 9 among its linked nodes, and a link from 9 back to 5 does not help. A
    // transition whose start node is missing or unlinked is treated as absent, even if the
    // collection holds it.
    if (start == nullptr || start->getLinkedNodes().count(endNodeId) == 0) return nullptr;
    return transitions->getTransition(startNodeId, endNodeId);
}

std::vector<TransitionSequence> BuildingDataUtils::getTransitionSequences(int32_t startFloorId,
                                                                          int32_t endFloorId) const {
    const std::shared_ptr<BuildingTransitions> transitions = getBuildingTransitions();
    const std::shared_ptr<BuildingNodes> nodes = getBuildingNodes();
    const std::shared_ptr<BuildingInfo> info = getBuildingInfo();
    if (transitions == nullptr || nodes == nullptr || info == nullptr) return {};
    // Both zones carry the ids stored with the transitions and differ at most in their floor, so
    // the sequences are asked for between two floors of the same building.
    const Zone start(transitions->getPropertyId(), transitions->getBuildingId(), startFloorId);
    const Zone end(transitions->getPropertyId(), transitions->getBuildingId(), endFloorId);
    return Transition::getTransitionSequences(transitions->getTransitions(), nodes->getNodeMap(),
                                              info->getFloorInfoMap(), start, end);
}

std::vector<TransitionSequence> BuildingDataUtils::getTransitionSequencesCloseToLocation(
    int32_t startFloorId, int32_t endFloorId, const IMercator& location, float distance) const {
    const std::shared_ptr<BuildingTransitions> transitions = getBuildingTransitions();
    const std::shared_ptr<BuildingNodes> nodes = getBuildingNodes();
    const std::shared_ptr<BuildingInfo> info = getBuildingInfo();
    if (transitions == nullptr || nodes == nullptr || info == nullptr) return {};
    const Zone start(transitions->getPropertyId(), transitions->getBuildingId(), startFloorId);
    const Zone end(transitions->getPropertyId(), transitions->getBuildingId(), endFloorId);
    return Transition::getTransitionSequencesNearLocation(transitions->getTransitions(), nodes->getNodeMap(),
                                                          info->getFloorInfoMap(), start, end, location,
                                                          distance);
}

// ---- Spatial-grid queries

namespace {

std::shared_ptr<SpatialGrid> floorGridOf(const std::shared_ptr<BuildingSpatialGrid>& grids, int32_t floorId) {
    return grids == nullptr ? nullptr : grids->getFloorSpatialGrid(floorId);
}

}  // namespace

std::shared_ptr<SpatialGridCell> BuildingDataUtils::getSpatialGridCell(int32_t floorId,
                                                                       const IMercator& point,
                                                                       float bufferMetres) const {
    const std::shared_ptr<SpatialGrid> grid = floorGridOf(getBuildingSpatialGrid(), floorId);
    return grid == nullptr ? nullptr : grid->getCell(point, bufferMetres);
}

std::shared_ptr<SpatialGridCell> BuildingDataUtils::getSpatialGridCell(int32_t floorId, const Line& line,
                                                                       float bufferMetres) const {
    const std::shared_ptr<SpatialGrid> grid = floorGridOf(getBuildingSpatialGrid(), floorId);
    return grid == nullptr ? nullptr : grid->getCell(line, bufferMetres);
}

std::shared_ptr<SpatialGridCell> BuildingDataUtils::getSpatialGridCell(int32_t floorId,
                                                                       const IPointAccuracy& position,
                                                                       float isoline,
                                                                       float bufferMetres) const {
    const std::shared_ptr<SpatialGrid> grid = floorGridOf(getBuildingSpatialGrid(), floorId);
    return grid == nullptr ? nullptr : grid->getCell(position, isoline, bufferMetres);
}

std::shared_ptr<SpatialGridCell> BuildingDataUtils::getSpatialGridCell(const IMercatorZone& location,
                                                                       float bufferMetres) const {
    return getSpatialGridCell(location.getFloorId(), location, bufferMetres);
}

HashSet<int32_t> BuildingDataUtils::getLocalNodeIds(const IMercatorZone& location, float bufferMetres) const {
    const std::shared_ptr<SpatialGridCell> cell = getSpatialGridCell(location, bufferMetres);
    return cell == nullptr ? HashSet<int32_t>() : cell->getNodeIds();
}

HashSet<int32_t> BuildingDataUtils::getLocalPolygonIds(const IMercatorZone& location,
                                                       float bufferMetres) const {
    // The ids belong to polygons listed in the cell around the point, not to polygons proven to
    // hold it; getEntityFromMercator therefore tests each boundary afterwards.
    const std::shared_ptr<SpatialGridCell> cell = getSpatialGridCell(location, bufferMetres);
    return cell == nullptr ? HashSet<int32_t>() : cell->getPolygonIds();
}

HashSet<int32_t> BuildingDataUtils::getLocalEntranceIds(const IMercatorZone& location,
                                                        float bufferMetres) const {
    // A floor id above 0 restricts the search to that floor: 3 looks at floor 3 alone, while 0 or
    // -1 looks at every floor of the building info. Without building info there are no floors to
    // walk and the result is empty.
    if (location.getFloorId() > 0) {
        const std::shared_ptr<SpatialGridCell> cell = getSpatialGridCell(location, bufferMetres);
        return cell == nullptr ? HashSet<int32_t>() : cell->getEntranceIds();
    }
    // No floor: the entrances around the point on every floor.
    HashSet<int32_t> ids;
    for (const int32_t floorId : getFloorIds()) {
        // The floor id is passed explicitly, since the overload that takes the location alone
        // would read the location's own id, which names no floor here.
        const std::shared_ptr<SpatialGridCell> cell = getSpatialGridCell(floorId, location, bufferMetres);
        if (cell != nullptr) ids.unionWith(cell->getEntranceIds());
    }
    return ids;
}

// ---- Transition zones

BuildingDataUtils::ZoneSet BuildingDataUtils::getTransitionZonesFrom(const IMercatorZone& location,
                                                                     float bufferMetres, bool verbose,
                                                                     const std::string& callerLabel) const {
    ZoneSet zones;
    const HashSet<int32_t> entranceIds = getLocalEntranceIds(location, bufferMetres);
    if (verbose && entranceIds.empty()) {
        debugLog.v("%s %s -> nearby Entrances is size %d", kLogTag, callerLabel.c_str(),
                   static_cast<int>(entranceIds.size()));
    }
    const std::shared_ptr<BuildingEntrances> entrances = getBuildingEntrances();
    if (entrances == nullptr) {
        if (verbose) debugLog.v("%s %s -> buildingEntrances is null", kLogTag, callerLabel.c_str());
        return zones;
    }
    // Fetched for the log text alone, so a quiet call does not touch the manager; the pointer is
    // used again only under the same `verbose` test.
    MapDataManager* manager = verbose ? MapDataManager::getInstance() : nullptr;
    for (const int32_t entranceId : entranceIds) {
        const std::shared_ptr<BuildingEntrance> entrance = entrances->getEntranceMap().get(entranceId);
        if (entrance == nullptr) continue;
        const ZoneSet entranceZones = entrance->getTransitionZones();
        if (verbose) {
            // Names come from the map data, so the line is passed as an argument, never as the format.
            std::string text = kLogTag + callerLabel +
                               " -> bId: " + std::to_string(entrance->getBuildingId()) +
                               ", entranceId: " + std::to_string(entranceId) + ", transitionZones: [";
            for (const Zone& zone : entranceZones) {
                const std::shared_ptr<BuildingInfo> building = manager->getBuildingInfo(zone.getBuildingId());
                // A zone whose building or floor is unknown falls back to its numeric ids.
                // Building 12 and floor 3, both unknown, append "(12 -> 3), ", and the separator
                // stays before the closing bracket.
                const std::shared_ptr<FloorInfo> floor =
                    building == nullptr ? nullptr : building->getFloorInfoMap().get(zone.getFloorId());
                text += "(";
                text += building == nullptr ? std::to_string(zone.getBuildingId()) : building->getName();
                text += " -> ";
                text += floor == nullptr ? std::to_string(zone.getFloorId()) : floor->getShortName();
                text += "), ";
            }
            text += "]";
            debugLog.v("%s", text.c_str());
        }
        zones.insert(entranceZones.begin(), entranceZones.end());
    }
    return zones;
}

BuildingDataUtils::ZoneSet BuildingDataUtils::getTransitionZonesFromEntrances(
    const Zone& /*zone*/, const HashSet<int32_t>& entranceIds) const {
    // A null zone switches the filter off, so every entrance that resolves contributes, whatever
    // zones it joins.
    return transitionZonesOf(entranceIds, nullptr);
}

BuildingDataUtils::ZoneSet BuildingDataUtils::getTransitionZonesFromEntrancesAndCurrentZone(
    const Zone& zone, const HashSet<int32_t>& entranceIds) const {
    return transitionZonesOf(entranceIds, &zone);
}

BuildingDataUtils::ZoneSet BuildingDataUtils::transitionZonesOf(const HashSet<int32_t>& entranceIds,
                                                                const Zone* zone) const {
    ZoneSet zones;
    const std::shared_ptr<BuildingEntrances> entrances = getBuildingEntrances();
    if (entrances == nullptr) return zones;
    for (const int32_t entranceId : entranceIds) {
        const std::shared_ptr<BuildingEntrance> entrance = entrances->getEntranceMap().get(entranceId);
        if (entrance == nullptr) continue;
        const ZoneSet entranceZones = entrance->getTransitionZones();
        // With a zone given, an entrance counts only if it touches that zone, and then adds all
        // its zones, the given one included. For zone A and entrances with {A, B} and {C, D} the
        // result is {A, B}; with a null zone it is {A, B, C, D}.
        if (zone != nullptr && entranceZones.count(*zone) == 0) continue;
        zones.insert(entranceZones.begin(), entranceZones.end());
    }
    return zones;
}

// ---- Entity at a map point and entrance nodes

std::shared_ptr<Entity> BuildingDataUtils::getEntityFromMercator(const IMercatorZone& location) const {
    // Works in two stages: a routable entity whose polygon holds the point wins, and only when
    // there is none does a pathway entity of the floor stand in for open space.
    const std::shared_ptr<BuildingPolygons> polygons = getBuildingPolygons();
    const std::shared_ptr<BuildingEntities> entities = getBuildingEntities();
    if (polygons == nullptr || entities == nullptr) return nullptr;
    const int32_t floorId = location.getFloorId();
    for (const int32_t polygonId : getLocalPolygonIds(location, kEntityAtPointBuffer)) {
        const std::shared_ptr<MapPolygon> polygon = polygons->getPolygon(floorId, polygonId);
        // The cell gives candidates from the 10 metre buffer, so the exact test is what decides.
        // Where routable polygons overlap, the first in the cell's order is returned.
        if (polygon == nullptr || !MathCalc::pointInPolygon(location, polygon->getBoundary())) continue;
        std::shared_ptr<Entity> entity = entities->getEntity(polygon->getEntityId());
        if (entity != nullptr && entity->isRoutable()) return entity;
    }
    // Without this test, a point in an obstacle, in a floor opening or outside the floor could be
    // reported as pathway.
    if (!isPointInAccessibleLocation(floorId, location)) return nullptr;
    for (const auto& [entityId, entity] : entities->getEntityMap()) {
        if (entity != nullptr && entity->isPathway() && entity->getFloorId() == floorId) return entity;
    }
    return nullptr;
}

HashSet<int32_t> BuildingDataUtils::getValidEntranceNodes(const EnumHashSet<EntranceExitType>& types) const {
    // An empty type set means no filter rather than no match, which is what the overload without
    // arguments relies on.
    HashSet<int32_t> nodeIds;
    const std::shared_ptr<BuildingEntrances> entrances = getBuildingEntrances();
    const std::shared_ptr<BuildingEntities> entities = getBuildingEntities();
    if (entrances == nullptr || entities == nullptr) return nodeIds;
    for (const auto& [entranceId, entrance] : entrances->getEntranceMap()) {
        if (entrance == nullptr) continue;
        // The enumeration's underlying type is int32_t, so every code converts.
        if (!types.empty() &&
            !types.containsKey(static_cast<EntranceExitType>(entrance->getEntranceExitType())))
            continue;
        const std::shared_ptr<Entity> entity = entities->getEntity(entrance->getEntityId());
        // Node ids come from the entrance's entity, so an entrance whose entity is missing adds
        // none; nodes shared by several entrances are kept once.
        if (entity != nullptr) nodeIds.unionWith(entity->getNodeIds());
    }
    return nodeIds;
}

HashSet<int32_t> BuildingDataUtils::getValidEntranceNodes() const {
    return getValidEntranceNodes(EnumHashSet<EntranceExitType>());
}

// ---- Line of sight

std::shared_ptr<MapPolygon> BuildingDataUtils::gridPolygon(int32_t floorId, int32_t polygonId) const {
    // A floor's grid lists only that floor's polygons, so its own floor has the polygon; the search over
    // every floor gives the same polygon for ids that are unique across the building.
    std::shared_ptr<MapPolygon> polygon = getPolygon(floorId, polygonId);
    return polygon != nullptr ? polygon : getPolygon(polygonId);
}

// An entity marked as blocking sight blocks whatever the two switches say, furniture included. The
// switches add to that: openings for one, obstacles other than furniture for the other.
bool BuildingDataUtils::blocksSight(const Entity& entity, bool floorOpeningsBlock, bool obstaclesBlock) {
    return entity.isBlocksLineOfSight() || (floorOpeningsBlock && entity.isFloorOpening()) ||
           (obstaclesBlock && entity.isObstacleType() && !entity.isFurniture());
}

bool BuildingDataUtils::hasLineOfSight(int32_t floorId, const IMercator& from, const IMercator& to,
                                       bool floorOpeningsBlock, bool obstaclesBlock) const {
    const std::shared_ptr<SpatialGridCell> cell = getSpatialGridCell(floorId, Line(from, to), 0.0f);
    // With no cell nothing can be tested, and the answer is false: sight is reported only when it
    // was checked.
    if (cell == nullptr) return false;
    const PlaneSegment sight = segmentOf(from, to);
    const bool blocked =
        anyCellPolygon(floorId, *cell, [&](int32_t, const MapPolygon& polygon, const Entity& entity) {
            // Large obstacles and floor openings block even with both switches off, and this test
            // does not exempt furniture. An area equal to kLargeBlockerArea is not large yet, so
            // such a polygon falls back to the blocksSight rules.
            const bool large =
                (entity.isObstacleType() || entity.isFloorOpening()) && polygon.getArea() > kLargeBlockerArea;
            if (!large && !blocksSight(entity, floorOpeningsBlock, obstaclesBlock)) return false;
            // A crossed polygon that holds both ends (a concave room both stand in) does not separate
            // them, but the others must still be tested: returning at once would let a wall inside the
            // room go unseen whenever the room came first in the cell's order.
            if (!crossesRing(sight, polygon.getBoundary(), nullptr)) return false;
            return !(polygon.isPointInPolygon(from) && polygon.isPointInPolygon(to));
        });
    return !blocked;
}

bool BuildingDataUtils::hasLineOfSight(const IMercatorZone& from, const IMercatorZone& to,
                                       bool floorOpeningsBlock, bool obstaclesBlock) const {
    // Sight is judged within one floor, so ends on different floors give false even where an
    // opening joins them.
    if (from.getFloorId() != to.getFloorId()) return false;
    return hasLineOfSight(from.getFloorId(), from, to, floorOpeningsBlock, obstaclesBlock);
}

// A node inside its entity's polygon is moved to the nearest point of the ring, so that a sight
// line can end on the room's edge instead of having to cross it. For the ring (0,0), (10,0),
// (10,10), (0,10), (0,0) and a node at (8,5) the edge distances are 5, 2, 5 and 8; the second edge
// wins and the target is (10,5).
Mercator BuildingDataUtils::sightTarget(const Node& node) const {
    const std::shared_ptr<Entity> entity = getEntity(node.getEntityId());
    const std::shared_ptr<MapPolygon> polygon =
        entity == nullptr ? nullptr : getPolygon(entity->getPolygonId());
    // With no entity, no polygon or a node outside its polygon, there is no edge of its own to
    // stop at and the node's position is used as it is.
    if (polygon == nullptr || !polygon->isPointInPolygon(node)) return Mercator(node.getX(), node.getY());
    const std::vector<Mercator>& ring = polygon->getBoundary();
    if (ring.size() < 2) return Mercator(node.getX(), node.getY());
    // The nearest edge; the first of equal edges wins.
    std::size_t best = 1;
    float bestDistance = node.distanceToLineSegment(Line(ring[0], ring[1]));
    for (std::size_t k = 2; k < ring.size(); ++k) {
        const float distance = node.distanceToLineSegment(Line(ring[k - 1], ring[k]));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = k;
        }
    }
    return Line(ring[best - 1], ring[best]).projectPointOntoLineSegmentOrEndPoints(node);
}

bool BuildingDataUtils::hasLineOfSight(const IMercatorZone& from, int32_t nodeId, bool floorOpeningsBlock,
                                       bool obstaclesBlock) const {
    const std::shared_ptr<Node> node = getNode(nodeId);
    if (node == nullptr || node->getFloorId() != from.getFloorId()) return false;
    return hasLineOfSight(from.getFloorId(), from, sightTarget(*node), floorOpeningsBlock, obstaclesBlock);
}

bool BuildingDataUtils::hasLineOfSight(int32_t fromNodeId, int32_t toNodeId, bool floorOpeningsBlock,
                                       bool obstaclesBlock) const {
    const std::shared_ptr<Node> from = getNode(fromNodeId);
    const std::shared_ptr<Node> to = getNode(toNodeId);
    if (from == nullptr || to == nullptr || from->getFloorId() != to->getFloorId()) return false;
    return hasLineOfSight(from->getFloorId(), sightTarget(*from), sightTarget(*to), floorOpeningsBlock,
                          obstaclesBlock);
}

bool BuildingDataUtils::hasLineOfSightFromPolygon(int32_t polygonId, const IMercatorZone& location,
                                                  bool floorOpeningsBlock, bool obstaclesBlock) const {
    const int32_t floorId = location.getFloorId();
    // Looked up on the location's floor alone, so a polygon on another floor gives false without a
    // search through the building.
    const std::shared_ptr<MapPolygon> target = getPolygon(floorId, polygonId);
    if (target == nullptr) return false;
    // One visible corner is enough. Corners are tried in ring order and the first unblocked one
    // ends the search; an empty ring gives false.
    for (const Mercator& vertex : target->getBoundary()) {
        const std::shared_ptr<SpatialGridCell> cell =
            getSpatialGridCell(floorId, Line(location, vertex), 0.0f);
        if (cell == nullptr) continue;
        const PlaneSegment sight = segmentOf(location, vertex);
        const bool blocked = anyCellPolygon(
            floorId, *cell, [&](int32_t otherId, const MapPolygon& other, const Entity& entity) {
                // The target does not hide itself, and the entity test runs before the walk over
                // the edges. No size rule applies here: with both switches off, a large obstacle
                // that is not marked as blocking sight can stop hasLineOfSight but not this test.
                return otherId != polygonId && blocksSight(entity, floorOpeningsBlock, obstaclesBlock) &&
                       crossesRing(sight, other.getBoundary(), &vertex);
            });
        if (!blocked) return true;
    }
    return false;
}

// ---- Walkable areas

bool BuildingDataUtils::isPointInFloorBoundary(int32_t floorId, const IMercator& point) const {
    const std::shared_ptr<FloorPolygons> floor = getFloorPolygons(floorId);
    if (floor == nullptr) return false;
    for (const auto& [id, polygon] : floor->getBoundaryMap()) {
        if (polygon != nullptr && polygon->isPointInPolygon(point)) return true;
    }
    return false;
}

bool BuildingDataUtils::isPointInAccessibleLocation(int32_t floorId, const IMercator& point) const {
    // Needs the boundary and the grid: isClearOf also gives false on a floor without a grid, so a
    // point is not called accessible when the excluding polygons cannot be searched.
    return isPointInFloorBoundary(floorId, point) && isClearOf(floorId, point, makesInaccessible);
}

bool BuildingDataUtils::isPointInPathway(int32_t floorId, const IMercator& point) const {
    if (!isPointInFloorBoundary(floorId, point)) return false;
    const std::shared_ptr<FloorPolygons> floor = getFloorPolygons(floorId);
    if (floor == nullptr) return false;
    bool onPathway = false;
    for (const int32_t pathwayId : floor->getPathwayPolygonIds()) {
        const std::shared_ptr<MapPolygon> pathway = getPolygon(pathwayId);
        if (pathway != nullptr && pathway->isPointInPolygon(point)) {
            onPathway = true;
            break;
        }
    }
    // Lying on a pathway polygon is not enough, since other polygons may overlap it: a point in
    // both a pathway and a washroom is off the pathway.
    return onPathway && isClearOf(floorId, point, leavesPathway);
}

// Three results have to be told apart. Null means the floor has no grid, or the merged cell came
// back null; the empty kNoCell means the grid stores nothing at this point; otherwise it is the
// cell to search. The pointer does not own: a stored cell lives with the building's grid, and a
// merged one lives in `*merged`, which the caller must keep until it is done.
const SpatialGridCell* BuildingDataUtils::cellHoldingPoint(int32_t floorId, const IMercator& point,
                                                           float bufferMetres,
                                                           std::shared_ptr<SpatialGridCell>* merged) const {
    static const SpatialGridCell kNoCell;
    const std::shared_ptr<BuildingSpatialGrid> grids = getBuildingSpatialGrid();
    const std::shared_ptr<SpatialGrid>* grid =
        grids == nullptr ? nullptr : grids->findFloorSpatialGrid(floorId);
    if (grid == nullptr || *grid == nullptr) return nullptr;
    // Near an edge, rounding could place the point inside a polygon that only the neighbouring
    // cell lists, so the cells are merged there. With the margin of 1e-6, a point 5e-7 metres from
    // an edge takes this path, and one 1e-3 metres away uses the stored cell directly.
    if (!(*grid)->isPointClearOfCellEdges(point, kCellEdgeMargin)) {
        *merged = (*grid)->getCell(point, bufferMetres);
        return merged->get();
    }
    const SpatialGridCell* stored = (*grid)->findStoredCell(point);
    // Returning null here would read as a missing grid and make isClearOf answer false; the empty
    // cell lets it find nothing to exclude and answer true.
    return stored == nullptr ? &kNoCell : stored;
}

bool BuildingDataUtils::isClearOf(int32_t floorId, const IMercator& point,
                                  bool (*excludes)(const Entity& entity)) const {
    // Only polygons that hold the point count, so the point's own cell is enough.
    std::shared_ptr<SpatialGridCell> merged;
    const SpatialGridCell* cell = cellHoldingPoint(floorId, point, kLocationBuffer, &merged);
    if (cell == nullptr) return false;
    return !anyCellPolygon(floorId, *cell, [&](int32_t, const MapPolygon& polygon, const Entity& entity) {
        return excludes(entity) && MathCalc::pointInPolygon(point, polygon.getBoundary());
    });
}

// ---- Nearby landmarks

namespace {

// The landmark search over one building's data; candidates that hold a point-of-interest subject's node
// count only when they are routable.
class BuildingLandmarks : public LevelLandmarks<BuildingDataUtils> {
  public:
    // Objects of this class live for one query, as temporaries in the two functions below; the
    // entities are fetched once here so that the whole search sees the same map.
    explicit BuildingLandmarks(const BuildingDataUtils& building)
        : LevelLandmarks(building, {kLandmarkBuffer, true}), entities_(building.getBuildingEntities()) {}

  protected:
    const HashMap<int32_t, Entity>* entities() const override {
        // Points into the collection that entities_ holds, so it is valid as long as this object;
        // null tells the search that the building has no entities.
        return entities_ == nullptr ? nullptr : &entities_->getEntityMap();
    }
    bool seesPolygon(int32_t polygonId, const Node& node) const override {
        // Both switches are off, so floor openings and obstacles that are not marked as blocking
        // sight leave a landmark visible. The node also supplies the floor, so polygons on other
        // floors are not seen.
        return level_.hasLineOfSightFromPolygon(polygonId, node, false, false);
    }

  private:
    // Held for the query, so that the entity map stays while the search walks it.
    const std::shared_ptr<BuildingEntities> entities_;
};

}  // namespace

std::vector<std::pair<int32_t, float>> BuildingDataUtils::getNearbyEntityDistanceSizes(
    int32_t nodeId, int32_t entityId) const {
    return BuildingLandmarks(*this).distanceSizes(nodeId, entityId);
}

std::vector<int32_t> BuildingDataUtils::getNearbyLandmarkEntityIds(int32_t entityId) const {
    return BuildingLandmarks(*this).landmarkIds(entityId);
}

}  // namespace VelnoraCpp
