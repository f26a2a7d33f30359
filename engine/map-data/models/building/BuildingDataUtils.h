#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/EntranceExitType.h"
#include "engine/core/models/Zone.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexOccupancyType.h"
#include "engine/hex-processing/MixedHexCube.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/SpatialGridCell.h"
#include "engine/map-data/models/general/TransitionSequence.h"
#include "engine/utils/data-structures/EnumHashSet.h"
#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {

class BuildingEntities;
class BuildingEntrance;
class BuildingEntrances;
class BuildingNodes;
class BuildingPolygons;
class BuildingSpatialGrid;
class BuildingTransitions;
class FloorPolygons;
class IMercator;
class IMercatorZone;
class IPointAccuracy;
class LevelMixedHexGrid;
class Line;
class MixedHexGrid;
class MixedHexLayerCollection;
class Node;
class Transition;

// The query surface that every loaded part of a building's map data offers. It holds no map data itself
// and reaches the building's collections through the accessors that each part implements; every query
// is read-only, lock-free and returns null, empty or false when the collection it needs is not loaded.
// Queries may run on any thread while the building data is neither being built nor unloaded.
//
// Polygon ids are taken to be unique across the building's floors: the look-ups by polygon id alone
// search the floors in the building description's floor order and return the first floor's polygon.
class BuildingDataUtils {
  public:
    // An obstacle (furniture included) or floor opening whose polygon is larger than this (square map
    // metres) blocks a point-to-point sight line whatever the switches.
    static constexpr float kLargeBlockerArea = 100.0f;

    virtual ~BuildingDataUtils() = default;

    // The building's collections, each null when the part does not hold it. Shared with the building
    // data and its other parts, and read-only.
    // The building's description.
    virtual std::shared_ptr<BuildingInfo> getBuildingInfo() const = 0;
    // The building's entrances, indexed by their entrance/exit entities.
    virtual std::shared_ptr<BuildingEntrances> getBuildingEntrances() const = 0;
    // The building's entities.
    virtual std::shared_ptr<BuildingEntities> getBuildingEntities() const = 0;
    // The building's mixed hex grid, one grid per floor.
    virtual std::shared_ptr<MixedHexGrid> getMixedHexGrid() const = 0;
    // The polygons of every floor and the building outline.
    virtual std::shared_ptr<BuildingPolygons> getBuildingPolygons() const = 0;
    // The per-floor spatial grids over nodes, polygons, entrances and clusters.
    virtual std::shared_ptr<BuildingSpatialGrid> getBuildingSpatialGrid() const = 0;
    // The building's routing nodes.
    virtual std::shared_ptr<BuildingNodes> getBuildingNodes() const = 0;
    // The building's transitions between floors.
    virtual std::shared_ptr<BuildingTransitions> getBuildingTransitions() const = 0;

    // ---- Look-ups.

    // The building's floor ids in the description's order; empty without a description.
    std::vector<int32_t> getFloorIds() const;
    // The building's outline polygon, or null.
    std::shared_ptr<MapPolygon> getBuildingBoundary() const;
    // The polygons of the floor, or null.
    std::shared_ptr<FloorPolygons> getFloorPolygons(int32_t floorId) const;
    // The floor's mixed hex grid, or null.
    std::shared_ptr<LevelMixedHexGrid> getLevelMixedHexGrid(int32_t floorId) const;
    // The polygon of that id on the floor: the floor's entity polygons first, then its boundary outlines.
    // Null when the polygons, the floor or the polygon are missing.
    std::shared_ptr<MapPolygon> getPolygon(int32_t floorId, int32_t polygonId) const;
    // The polygon of that id on the first floor of getFloorIds() that has it, or null.
    std::shared_ptr<MapPolygon> getPolygon(int32_t polygonId) const;
    // The building's entity with that id; null when the entities or the entity are missing.
    std::shared_ptr<Entity> getEntity(int32_t entityId) const;
    // The building's routing node with that id, or null.
    std::shared_ptr<Node> getNode(const int32_t& nodeId) const;
    // The building entrance whose entrance/exit entity has that id (an entity id), or null.
    std::shared_ptr<BuildingEntrance> getBuildingEntrance(int32_t entityId) const;
    // The transition from the start node to the end node; null when the transitions or the start node
    // are missing, or when the end node is not linked from the start node.
    std::shared_ptr<Transition> getTransition(const int32_t& startNodeId, const int32_t& endNodeId) const;
    // The sequences of transitions that lead from the start floor to the end floor of this building;
    // empty without transitions, nodes or description.
    std::vector<TransitionSequence> getTransitionSequences(int32_t startFloorId, int32_t endFloorId) const;
    // The same, starting only with transitions whose start-floor node lies within `distance` map metres of
    // the location.
    std::vector<TransitionSequence> getTransitionSequencesCloseToLocation(int32_t startFloorId,
                                                                          int32_t endFloorId,
                                                                          const IMercator& location,
                                                                          float distance) const;

    // ---- Spatial-grid queries. Each returns the union of the floor grid's cells that the shape covers,
    // widened by the buffer (map metres); null when the building or the floor has no grid. The cell is a
    // fresh object the caller may keep.

    std::shared_ptr<SpatialGridCell> getSpatialGridCell(int32_t floorId, const IMercator& point,
                                                        float bufferMetres) const;
    std::shared_ptr<SpatialGridCell> getSpatialGridCell(int32_t floorId, const Line& line,
                                                        float bufferMetres) const;
    // The cells of the position's accuracy ellipse at the isoline level (a probability in [0, 1)). The
    // floor grid bounds the work of huge ellipses.
    std::shared_ptr<SpatialGridCell> getSpatialGridCell(int32_t floorId, const IPointAccuracy& position,
                                                        float isoline, float bufferMetres) const;
    // The point form on the location's floor.
    std::shared_ptr<SpatialGridCell> getSpatialGridCell(const IMercatorZone& location,
                                                        float bufferMetres) const;
    // The node ids of the cells around the location; empty when there is no cell.
    HashSet<int32_t> getLocalNodeIds(const IMercatorZone& location, float bufferMetres) const;
    // The polygon ids of the cells around the location; empty when there is no cell.
    HashSet<int32_t> getLocalPolygonIds(const IMercatorZone& location, float bufferMetres) const;
    // The entrance ids of the cells around the location; for a floor id of 0 or less, the union over every
    // floor of getFloorIds() around the location's point.
    HashSet<int32_t> getLocalEntranceIds(const IMercatorZone& location, float bufferMetres) const;

    // ---- Transition zones: the zones that the building's entrances lead to.

    using ZoneSet = std::unordered_set<Zone, Zone::Hash, Zone::Compare>;

    // The transition zones of the entrances within the buffer of the location. With `verbose`, writes
    // verbose log lines labelled with `callerLabel`.
    ZoneSet getTransitionZonesFrom(const IMercatorZone& location, float bufferMetres, bool verbose,
                                   const std::string& callerLabel) const;
    // The union of the transition zones of the given entrances (entrance ids); `zone` takes no part.
    ZoneSet getTransitionZonesFromEntrances(const Zone& zone, const HashSet<int32_t>& entranceIds) const;
    // The union of the transition zones of those given entrances whose transition zones hold `zone`.
    ZoneSet getTransitionZonesFromEntrancesAndCurrentZone(const Zone& zone,
                                                          const HashSet<int32_t>& entranceIds) const;

    // The routable entity whose polygon holds the location on its floor; failing that, when the location
    // is in an accessible place, a pathway entity of the floor; else null.
    std::shared_ptr<Entity> getEntityFromMercator(const IMercatorZone& location) const;

    // The node ids of the entities of every entrance whose type is in `types` (every entrance when the
    // set is empty).
    HashSet<int32_t> getValidEntranceNodes(const EnumHashSet<EntranceExitType>& types) const;
    HashSet<int32_t> getValidEntranceNodes() const;

    // ---- Line of sight. The switches make floor openings, and obstacles other than furniture, block
    // too; rooms, washrooms, inaccessible areas, walls and building outlines always block. Only the
    // entity polygons that the floor's spatial grid holds take part. Touching or running along an edge
    // does not block. Without a grid on the floor nothing is seen.

    // Whether the straight line between the two points of the floor crosses no blocking polygon.
    // Polygons that hold both points are not tested, and an obstacle or floor opening larger than
    // kLargeBlockerArea blocks whatever the switches.
    bool hasLineOfSight(int32_t floorId, const IMercator& from, const IMercator& to, bool floorOpeningsBlock,
                        bool obstaclesBlock) const;
    // False across floors; otherwise the point test on the floor.
    bool hasLineOfSight(const IMercatorZone& from, const IMercatorZone& to, bool floorOpeningsBlock,
                        bool obstaclesBlock) const;
    // From a location to a routing node of the same floor; a node inside its entity's polygon is sought
    // at the nearest point of that polygon's outline.
    bool hasLineOfSight(const IMercatorZone& from, int32_t nodeId, bool floorOpeningsBlock,
                        bool obstaclesBlock) const;
    // Between two routing nodes of the same floor, each sought as in the form above.
    bool hasLineOfSight(int32_t fromNodeId, int32_t toNodeId, bool floorOpeningsBlock,
                        bool obstaclesBlock) const;
    // Whether the location sees at least one vertex of the polygon (of the location's floor). The polygon's
    // own edges and the edges meeting at the vertex are not tested; the area rule does not apply.
    bool hasLineOfSightFromPolygon(int32_t polygonId, const IMercatorZone& location, bool floorOpeningsBlock,
                                   bool obstaclesBlock) const;

    // ---- Walkable areas.

    // Whether a boundary outline of the floor holds the point.
    bool isPointInFloorBoundary(int32_t floorId, const IMercator& point) const;
    // Inside the floor boundary and outside every floor opening, inaccessible area and obstacle that is
    // not furniture within 10 m.
    bool isPointInAccessibleLocation(int32_t floorId, const IMercator& point) const;
    // Inside the floor boundary and a pathway of the floor, and outside every floor opening, inaccessible
    // area, obstacle that is not furniture, room and washroom within 10 m.
    bool isPointInPathway(int32_t floorId, const IMercator& point) const;

    // ---- Nearby landmarks, searched as the property's are (NearbyLandmarks); entities that the map data
    // names but the building lacks are skipped.

    // The entities near one node of the subject entity that make landmarks, with their weighted distances
    // (map metres): parentless entities within 30 m whose polygon the node sees, the distance weighted up
    // to three times for small polygons (and for polygons without a positive area). For a
    // point-of-interest subject inside a routable entity, only that entity at distance 0. Unordered.
    std::vector<std::pair<int32_t, float>> getNearbyEntityDistanceSizes(int32_t nodeId,
                                                                        int32_t entityId) const;
    // Ids of landmarks near the entity: its parent first when the parent is an entity of the building,
    // then the entities near its nodes by weighted distance, nearest first, each once. An unknown entity
    // gives an empty list.
    std::vector<int32_t> getNearbyLandmarkEntityIds(int32_t entityId) const;

    // ---- Distance penalty over the floor's mixed hex grid: how much farther (metres) a walker goes than
    // the straight segment between two places, from the occupancy types of the hexagons it crosses. Every
    // operation computes with the table its caller passes (the blue dot's route-lock or routing's
    // recalculation penalties) and keeps nothing, so callers with different tables may share one object
    // and call from any threads at once.

    // Penalty (metres) per hex occupancy type; the same type as RoutingParams::HexPenalties.
    using HexPenaltyTable = std::unordered_map<HexOccupancyType, float>;

    // The penalty between places on different floors.
    static constexpr float kDifferentFloorsPenalty = 50.0f;
    // The plain variant's penalty for each run of crossed hexagons after the first.
    static constexpr float kExtraRunPenalty = 5.0f;
    // Bounds of the buffered variant's path walk, which map data could otherwise make grow exponentially
    // (every detour and every gap can double the ways through): at most this many walk steps (which also
    // bounds its depth) and this many complete paths per call. A walk cut short chooses among the paths
    // it found, or, having found none, prices the straight crossing with every crossed hexagon counted.
    static constexpr int32_t kMaxPenaltyWalkSteps = 1024;
    static constexpr int32_t kMaxPenaltyWalkPaths = 32;

    // The table's penalty of the type; 1.0 for a type the table lacks or holds a non-finite value for.
    static float getPenaltyByHexType(const HexPenaltyTable& table, HexOccupancyType type);
    // Whether the type's penalty is greater than 0; only other types may carry a detour.
    static bool isPenalizableType(const HexPenaltyTable& table, HexOccupancyType type);
    // How many smallest-layer hexagon widths the hexagon spans: sqrt(7) to the power of its layers above
    // `minLayer` (single-precision root, double power), 1.0 at or below `minLayer`.
    static float getPenaltyNormalizationByLayer(const MixedHexCube& hexagon, int32_t minLayer);
    // The number of separate runs (chains) in a set of crossed hexagons: half the members with exactly one
    // neighbour in the set, and 1 when there are at most two such ends.
    static int32_t getNumOfDisconnectedLineSegments(const MixedHexCube::PtrSet& hexagons,
                                                    const MixedHexLayerCollection& collection);

    // The plain penalty of the straight segment between the places: the sum of the penalties of the
    // crossed hexagons' types, each once, plus kExtraRunPenalty for each run after the first.
    // kDifferentFloorsPenalty across floors; 0.0 without a grid for the floor, when nothing is crossed or
    // for a non-finite place.
    float getDistancePenaltyWeightByLOS(const IMercatorZone& zoneA, const IMercatorZone& zoneB,
                                        const HexPenaltyTable& table) const;
    // The penalty of the cheapest way along the crossed hexagons, where a walker may step round a
    // penalizable hexagon through non-penalizable ones beside the segment. Larger hexagons count their
    // width in smallest-layer hexagons; a place outside the grid and each gap in the crossed hexagons add
    // the penalty of type Unset. kDifferentFloorsPenalty across floors; 0.0 without a grid, when nothing is
    // crossed or for a non-finite place; the largest float when no way exists.
    float getDistancePenaltyWeightByLOSBuffered(const IMercatorZone& zoneA, const IMercatorZone& zoneB,
                                                const HexPenaltyTable& table) const;

  protected:
    BuildingDataUtils() = default;

    // The first result of `find(floorId)` that is not null, over getFloorIds() in order; null without a
    // description or when every floor gives null. For the look-ups by an id that is unique across floors.
    template <typename Find>
    auto findOnFloors(Find find) const -> decltype(find(0)) {
        const std::shared_ptr<BuildingInfo> info = getBuildingInfo();
        if (info == nullptr) return nullptr;
        for (const int32_t floorId : info->getFloorIds()) {
            if (auto found = find(floorId)) return found;
        }
        return nullptr;
    }

    // The scan of the polygons that a cell of the floor's spatial grid lists, in the cell's order: calls
    // `visit(polygonId, polygon, entity)` (returning bool) for each one whose polygon (gridPolygon) and
    // entity are there, and stops at the first visit that returns true. Returns whether one did.
    template <typename Visit>
    bool anyCellPolygon(int32_t floorId, const SpatialGridCell& cell, Visit visit) const {
        for (const int32_t polygonId : cell.getPolygonIdSet()) {
            const std::shared_ptr<MapPolygon> polygon = gridPolygon(floorId, polygonId);
            if (polygon == nullptr) continue;
            const std::shared_ptr<Entity> entity = getEntity(polygon->getEntityId());
            if (entity != nullptr && visit(polygonId, *polygon, *entity)) return true;
        }
        return false;
    }

    // The cell of the floor's grid that lists every polygon and cluster whose bounding box holds the point,
    // for the point tests that only look at shapes holding the point: the point's stored cell read in
    // place (an empty cell when the grid has none there), without merging the cells around it. A point
    // within kCellEdgeMargin of its cell's edge, or one that names no cell, gets the merged cell within
    // `bufferMetres` instead, kept alive in `*merged`, since a containment test's rounding could place it
    // in the box of a neighbouring cell's shape. Null when the floor has no grid. Valid while this data
    // and `*merged` live.
    const SpatialGridCell* cellHoldingPoint(int32_t floorId, const IMercator& point, float bufferMetres,
                                            std::shared_ptr<SpatialGridCell>* merged) const;

  private:
    // The polygon of an id that the floor's spatial grid lists: the floor's own, else getPolygon(id).
    std::shared_ptr<MapPolygon> gridPolygon(int32_t floorId, int32_t polygonId) const;
    // Whether the floor's grid has a cell around the point (within kLocationBuffer) and none of the
    // cell's polygons whose entity `excludes` holds the point.
    bool isClearOf(int32_t floorId, const IMercator& point, bool (*excludes)(const Entity& entity)) const;
    // Whether the entity's polygon takes part in a line-of-sight test under the switches (without the
    // area rule).
    static bool blocksSight(const Entity& entity, bool floorOpeningsBlock, bool obstaclesBlock);
    // The point a node is sought at: its projection onto the nearest outline edge of its entity's polygon
    // when the polygon holds it, else the node itself.
    Mercator sightTarget(const Node& node) const;
    // The union of the transition zones of the given entrances, restricted to those whose zones hold
    // `zone` when it is given.
    ZoneSet transitionZonesOf(const HashSet<int32_t>& entranceIds, const Zone* zone) const;

    // What stays fixed for one walk of the buffered penalty (course, buffer, grid, end, run count, the
    // caller's table), the paths it found and its step budget; defined in the penalty source.
    struct PenaltyWalk;
    // The path walk: moves from `current` with the path walked so far and the hexagons visited on this
    // branch, which each branch owns (callers pass copies); appends each complete path to walk.paths.
    // Stops quietly once the walk's budget is spent.
    static void UpdatePath(PenaltyWalk& walk, const std::shared_ptr<MixedHexCube>& current,
                           MixedHexCube::PtrSet& path, MixedHexCube::PtrSet& visited);
    // The step onto a non-penalizable hexagon: it joins the path, and the walk goes on to the unvisited
    // crossed neighbours, or jumps a gap to the nearest unvisited crossed hexagon.
    static void UpdatePathWithNonPenalizableHex(PenaltyWalk& walk,
                                                const std::shared_ptr<MixedHexCube>& current,
                                                MixedHexCube::PtrSet& path, MixedHexCube::PtrSet& visited);
    // The step onto a penalizable hexagon: first every detour round it through non-penalizable buffer
    // hexagons back to the course; only when there is none does it join the path and count.
    static void UpdatePathWithPenalizableHex(PenaltyWalk& walk, const std::shared_ptr<MixedHexCube>& current,
                                             MixedHexCube::PtrSet& path, MixedHexCube::PtrSet& visited);
};

}  // namespace VelnoraCpp
