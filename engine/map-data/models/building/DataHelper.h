#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {

class BuildingClusters;
class BuildingDataUtilsPos;
class Cluster;
class Entity;
class FloorClusters;
class IMercator;
class IPointAccuracy;
class IZone;
class SelectNearbyEntityList;

// Look-ups over the building data held in memory that several positioning stages share: the signal
// cluster that holds a map point or lies nearest to it, the clusters that can see a map entity, and the
// nearby entities the user may pick from. No instances and no state; any thread may call them.
//
// The forms given a building id, a zone, an entity or a floor's clusters find the building's positioning
// part in the map-data manager's cache and never load it: without it they return null or empty (the
// `_Old` forms then fall back to every cluster of the floor). The forms given a positioning part read
// only that part. `calibratedOnly` restricts a cluster look-up to calibrated clusters. Nothing throws or
// logs; missing floors, clusters, polygons and entities are skipped.
class DataHelper {
  public:
    DataHelper() = delete;

    // ---- On a given positioning part and candidate cluster ids of one floor.

    // The first candidate (in the set's order) that is a cluster of the floor, passes `calibratedOnly`
    // and holds the point; null when none does.
    static std::shared_ptr<Cluster> findExactCluster(const BuildingDataUtilsPos& pos, int32_t floorId,
                                                     const HashSet<int32_t>& clusterIds,
                                                     const IMercator& point, bool calibratedOnly);
    // Among the candidates that are clusters of the floor and pass `calibratedOnly`, the one whose outline
    // lies nearest to the point (the first of equal distances, in the set's order); null when none does.
    static std::shared_ptr<Cluster> findNearbyClusterByDistance(const BuildingDataUtilsPos& pos,
                                                                int32_t floorId,
                                                                const HashSet<int32_t>& clusterIds,
                                                                const IMercator& point, bool calibratedOnly);

    // ---- On the cached positioning part; the candidates are the clusters listed in the one spatial-grid
    // cell that holds the point.

    // The exact cluster of the point on the building floor.
    static std::shared_ptr<Cluster> findExactCluster(int32_t buildingId, int32_t floorId,
                                                     const IMercator& point, bool calibratedOnly);
    // The nearest cluster of the point's cell on the building floor.
    static std::shared_ptr<Cluster> findNearbyClusterByDistance(int32_t buildingId, int32_t floorId,
                                                                const IMercator& point, bool calibratedOnly);
    // The same with the zone's building and floor.
    static std::shared_ptr<Cluster> findExactCluster(const IZone& zone, const IMercator& point,
                                                     bool calibratedOnly);
    static std::shared_ptr<Cluster> findNearbyClusterByDistance(const IZone& zone, const IMercator& point,
                                                                bool calibratedOnly);
    // The exact cluster of the point's cell, else the nearest cluster of the same cell.
    static std::shared_ptr<Cluster> findExactOrNearbyCluster(const IZone& zone, const IMercator& point,
                                                             bool calibratedOnly);

    // The clusters of the entity's floor within 20 m of the entity's location or of its nodes whose
    // centroid sees the entity: a corner of its outline for a polygon entity, else its location. In the
    // candidate set's order; empty for an entity of the property's own map data.
    static std::vector<std::shared_ptr<Cluster>> findClustersByLOSFromEntity(const Entity& entity,
                                                                             bool calibratedOnly);

    // The routable entities of every floor of the building whose polygons the spatial grid lists around
    // the position, within a search radius of the position's accuracy bounded to 20..35 m (35 m when the
    // accuracy is not a number), each with its distance from the point in real metres, nearest first.
    // Null when the building's positioning part is not cached or nothing was found. Defined with the list
    // (engine/data-sources/), so a caller links velnora_data_sources.
    static std::shared_ptr<SelectNearbyEntityList> findSelectNearbyEntityList(int32_t buildingId,
                                                                              const IPointAccuracy& position);

    // ---- Older look-ups by cluster id, over the clusters of the grid cells within 20 m of the point, or
    // over every cluster of the floor when the positioning part is not cached or lists none there.

    // The cluster id of the building floor (see the floor form); -1 without the collection or the floor.
    static int32_t findCluster_Old(const std::shared_ptr<BuildingClusters>& buildingClusters, int32_t floorId,
                                   const IMercator& point);
    // findClusterNullable_Old when it has a value, else findClusterByDistance_Old.
    static int32_t findCluster_Old(const std::shared_ptr<FloorClusters>& floorClusters,
                                   const IMercator& point);
    // The id of the first cluster that holds the point: among the candidates, calibrated or not; over the
    // whole floor, only when the first holding cluster is calibrated. No value without one.
    static std::optional<int32_t> findClusterNullable_Old(const std::shared_ptr<FloorClusters>& floorClusters,
                                                          const IMercator& point);
    // The id of the candidate whose outline is nearest to the point, or, over the whole floor, of the
    // calibrated cluster whose centroid is nearest; -1 when none qualifies.
    static int32_t findClusterByDistance_Old(const std::shared_ptr<FloorClusters>& floorClusters,
                                             const IMercator& point);
};

}  // namespace VelnoraCpp
