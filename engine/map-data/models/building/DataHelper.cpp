/*
 * Finds the map cluster a point belongs to and the clusters that can be seen from an entity.
 * Candidate ids come from the spatial grid of a building's cached positioning part; the floor's
 * clusters with those ids are then tested, first for an outline that holds the point and, where
 * asked, for the nearest one. The exact and nearby overloads for a zone pass on to those for ids,
 * which fetch the cached part and pass on to those for a given part. Without a cached part these
 * give null or an empty list, whereas the older look-ups scan the whole floor.
 */
#include "engine/map-data/models/building/DataHelper.h"

#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/core/models/interfaces/IZone.h"
#include "engine/geometry/models/positioning-models/IMercator.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingClusters.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/BuildingPolygons.h"
#include "engine/map-data/models/building/BuildingSpatialGrid.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapDataLevel.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/SpatialGrid.h"
#include "engine/map-data/models/general/SpatialGridCell.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

namespace {

// Buffer (map metres) of the clusters that may see an entity: four 5 m cells each way.
constexpr float kEntityClusterBuffer = 20.0f;
// Buffer (map metres) of the older look-ups' candidates.
constexpr float kOldLookupBuffer = 20.0f;

// Callers keep the returned pointer in a local, so the part stays alive while they read from it,
// and treat null as a building without a cached part.
std::shared_ptr<BuildingDataPos> cachedPos(int32_t buildingId) {
    return MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
}

// The clusters listed in the one grid cell that holds the point; empty without the cached part.
HashSet<int32_t> ownCellClusterIds(const BuildingDataPos* pos, int32_t floorId, const IMercator& point) {
    return pos == nullptr ? HashSet<int32_t>() : pos->getLocalClusterIds(floorId, point, 0.0f);
}

// Candidates of the older look-ups: the clusters within 20 m in the cached part of the floor's building.
HashSet<int32_t> oldCandidateIds(const FloorClusters& floorClusters, const IMercator& point) {
    // The ids come from the cached part, but the callers resolve them in the floor collection they
    // were given, so an id may find no cluster there.
    const std::shared_ptr<BuildingDataPos> pos = cachedPos(floorClusters.getBuildingId());
    return pos == nullptr ? HashSet<int32_t>()
                          : pos->getLocalClusterIds(floorClusters.getFloorId(), point, kOldLookupBuffer);
}

// The first candidate (in the set's order) of the floor's clusters that passes `calibratedOnly` and
// holds the point.
std::shared_ptr<Cluster> exactAmong(const FloorClusters* floor, const HashSet<int32_t>& clusterIds,
                                    const IMercator& point, bool calibratedOnly) {
    // A floor without clusters ends as a null result here, so callers can pass the pointer on
    // without testing it.
    if (floor == nullptr) return nullptr;
    const HashMap<int32_t, Cluster>& clusters = floor->getClusterMap();
    // Where outlines overlap, the set's iteration order decides which cluster is returned, not the
    // size of a cluster or its distance.
    for (const int32_t clusterId : clusterIds) {
        // Read in place; only the cluster returned is copied.
        const std::shared_ptr<Cluster>* entry = clusters.findEntry(clusterId);
        if (entry == nullptr || *entry == nullptr || (calibratedOnly && !(*entry)->isCalibrated())) continue;
        if (MathCalc::pointInPolygon(point, (*entry)->getBoundary())) return *entry;
    }
    return nullptr;
}

// Among the candidates of the floor's clusters that pass `calibratedOnly`, the one whose outline lies
// nearest to the point (the first of equal distances, in the set's order).
std::shared_ptr<Cluster> nearestAmong(const FloorClusters* floor, const HashSet<int32_t>& clusterIds,
                                      const IMercator& point, bool calibratedOnly) {
    if (floor == nullptr) return nullptr;
    const HashMap<int32_t, Cluster>& clusters = floor->getClusterMap();
    float minDistance = Constants::MAX_FLOAT;
    // Points into the map's own entry, which stays valid because the map is not changed during the
    // loop. This way a shared pointer is copied once, for the winner, and not at each improvement.
    const std::shared_ptr<Cluster>* nearestEntry = nullptr;
    for (const int32_t clusterId : clusterIds) {
        const std::shared_ptr<Cluster>* entry = clusters.findEntry(clusterId);
        if (entry == nullptr || *entry == nullptr || (calibratedOnly && !(*entry)->isCalibrated())) continue;
        // Strictly smaller only: the first of equal distances stays, and a NaN distance never wins.
        const float distance = MathCalc::distFromPointToPolygon(point, (*entry)->getBoundary());
        if (distance < minDistance) {
            minDistance = distance;
            nearestEntry = entry;
        }
    }
    // Null means that there were no candidates, that none passed the filter, or that no distance
    // was below the starting maximum.
    return nearestEntry == nullptr ? nullptr : *nearestEntry;
}

}  // namespace

// ---- On a given positioning part

std::shared_ptr<Cluster> DataHelper::findExactCluster(const BuildingDataUtilsPos& pos, int32_t floorId,
                                                      const HashSet<int32_t>& clusterIds,
                                                      const IMercator& point, bool calibratedOnly) {
    return exactAmong(pos.getFloorClusters(floorId).get(), clusterIds, point, calibratedOnly);
}

// The result need not hold the point, and no distance limit applies: the nearest of the given ids
// wins however far away it is, so the caller bounds the search by its choice of ids.
std::shared_ptr<Cluster> DataHelper::findNearbyClusterByDistance(const BuildingDataUtilsPos& pos,
                                                                 int32_t floorId,
                                                                 const HashSet<int32_t>& clusterIds,
                                                                 const IMercator& point,
                                                                 bool calibratedOnly) {
    return nearestAmong(pos.getFloorClusters(floorId).get(), clusterIds, point, calibratedOnly);
}

// ---- On the cached positioning part

std::shared_ptr<Cluster> DataHelper::findExactCluster(int32_t buildingId, int32_t floorId,
                                                      const IMercator& point, bool calibratedOnly) {
    const std::shared_ptr<BuildingDataPos> pos = cachedPos(buildingId);
    // Null stands both for a building that is not cached and for a point in no cluster; the caller
    // cannot tell them apart.
    if (pos == nullptr) return nullptr;
    return findExactCluster(*pos, floorId, ownCellClusterIds(pos.get(), floorId, point), point,
                            calibratedOnly);
}

std::shared_ptr<Cluster> DataHelper::findNearbyClusterByDistance(int32_t buildingId, int32_t floorId,
                                                                 const IMercator& point,
                                                                 bool calibratedOnly) {
    const std::shared_ptr<BuildingDataPos> pos = cachedPos(buildingId);
    if (pos == nullptr) return nullptr;
    // Only the ids of the point's own cell compete. A cluster listed solely in a neighbouring cell
    // is not considered, even if its outline is nearer.
    return findNearbyClusterByDistance(*pos, floorId, ownCellClusterIds(pos.get(), floorId, point), point,
                                       calibratedOnly);
}

// The zone supplies only the building and the floor; the position tested is `point`.
std::shared_ptr<Cluster> DataHelper::findExactCluster(const IZone& zone, const IMercator& point,
                                                      bool calibratedOnly) {
    return findExactCluster(zone.getBuildingId(), zone.getFloorId(), point, calibratedOnly);
}

std::shared_ptr<Cluster> DataHelper::findNearbyClusterByDistance(const IZone& zone, const IMercator& point,
                                                                 bool calibratedOnly) {
    return findNearbyClusterByDistance(zone.getBuildingId(), zone.getFloorId(), point, calibratedOnly);
}

std::shared_ptr<Cluster> DataHelper::findExactOrNearbyCluster(const IZone& zone, const IMercator& point,
                                                              bool calibratedOnly) {
    // The particle filter's penalty calls this once per particle: the candidates are read in place from
    // the stored cell and the floor's clusters are resolved once.
    // The grids and clusters are held by the shared pointers taken here, so the cell and the floor's
    // clusters are read in place.
    const std::shared_ptr<BuildingDataPos> pos = cachedPos(zone.getBuildingId());
    if (pos == nullptr) return nullptr;
    const int32_t floorId = zone.getFloorId();
    const std::shared_ptr<BuildingSpatialGrid> grids = pos->getBuildingSpatialGrid();
    if (grids == nullptr) return nullptr;
    const std::shared_ptr<SpatialGrid>* grid = grids->findFloorSpatialGrid(floorId);
    const SpatialGridCell* cell =
        grid == nullptr || *grid == nullptr ? nullptr : (*grid)->findStoredCell(point);
    // Without a stored cell there are no candidates, so the nearest search could find nothing
    // either.
    if (cell == nullptr) return nullptr;
    const std::shared_ptr<BuildingClusters> clusters = pos->getBuildingClusters();
    // The floor may still be null after this, if the clusters, the entry or its pointer is
    // missing; both searches below then return null.
    const std::shared_ptr<FloorClusters>* floorEntry =
        clusters == nullptr ? nullptr : clusters->getFloorClustersMap().findEntry(floorId);
    const FloorClusters* floor = floorEntry == nullptr ? nullptr : floorEntry->get();
    const HashSet<int32_t>& candidates = cell->getClusterIdSet();
    // The exact test goes first because it can stop at the first hit, while the nearest search
    // measures every candidate. With `calibratedOnly`, a point inside an uncalibrated cluster
    // fails here and gets the nearest calibrated cluster of the same cell, if there is one.
    std::shared_ptr<Cluster> exact = exactAmong(floor, candidates, point, calibratedOnly);
    if (exact != nullptr) return exact;
    return nearestAmong(floor, candidates, point, calibratedOnly);
}

// ---- Clusters seen from an entity

std::vector<std::shared_ptr<Cluster>> DataHelper::findClustersByLOSFromEntity(const Entity& entity,
                                                                              bool calibratedOnly) {
    std::vector<std::shared_ptr<Cluster>> seen;
    // Leaves before the building and floor ids are used, since the search below works on a single
    // floor of one building.
    if (entity.getMapDataType() == MapDataLevel::kProperty) return seen;
    const std::shared_ptr<BuildingDataPos> pos = cachedPos(entity.getBuildingId());
    if (pos == nullptr) return seen;
    const std::shared_ptr<FloorClusters> floorClusters = pos->getFloorClusters(entity.getFloorId());
    if (floorClusters == nullptr) return seen;
    const std::shared_ptr<MercatorZone> location = entity.getLocation();
    if (location == nullptr) return seen;

    // The candidates are gathered around the location and around every node, so a long entity also
    // reaches clusters near its far ends: with a node 50 m from the location, a cluster 10 m
    // beyond that node is included. The set keeps each id once, so sight is traced once per
    // cluster.
    HashSet<int32_t> candidates = pos->getLocalClusterIds(*location, kEntityClusterBuffer);
    for (const std::shared_ptr<Node>& node : entity.getNodes()) {
        candidates.unionWith(pos->getLocalClusterIds(*node, kEntityClusterBuffer));
    }

    const bool isPolygonEntity = entity.getGeometryType() == 1;
    for (const int32_t clusterId : candidates) {
        std::shared_ptr<Cluster> cluster = floorClusters->getClusterMap().get(clusterId);
        if (cluster == nullptr || (calibratedOnly && !cluster->isCalibrated())) continue;
        // A cluster is judged by its centroid alone: it is left out when the centroid is hidden,
        // even if part of its area is in view. Sight is traced from the entity's polygon when it
        // has that geometry, otherwise between the centroid and the entity's location.
        const bool isSeen =
            isPolygonEntity
                ? pos->hasLineOfSightFromPolygon(entity.getPolygonId(),
                                                 MercatorZone(*cluster, cluster->getCentroid()), false, false)
                : pos->hasLineOfSight(entity.getFloorId(), cluster->getCentroid(), *location, false, false);
        // The result follows the iteration order of the candidate set and is not sorted by
        // distance.
        if (isSeen) seen.push_back(std::move(cluster));
    }
    return seen;
}

// ---- Older look-ups

int32_t DataHelper::findCluster_Old(const std::shared_ptr<BuildingClusters>& buildingClusters,
                                    int32_t floorId, const IMercator& point) {
    // The result is -1 when the collection or the floor is missing, as it is when the search
    // itself finds no cluster.
    if (buildingClusters == nullptr) return -1;
    const std::shared_ptr<FloorClusters> floorClusters = buildingClusters->getFloorClustersMap().get(floorId);
    return floorClusters == nullptr ? -1 : findCluster_Old(floorClusters, point);
}

int32_t DataHelper::findCluster_Old(const std::shared_ptr<FloorClusters>& floorClusters,
                                    const IMercator& point) {
    // An empty exact result can also mean that the point lies in an uncalibrated cluster. In a
    // whole-floor scan, with calibrated centroids 12 m and 9 m away, the answer is then the
    // cluster at 9 m.
    const std::optional<int32_t> exact = findClusterNullable_Old(floorClusters, point);
    return exact.has_value() ? *exact : findClusterByDistance_Old(floorClusters, point);
}

std::optional<int32_t> DataHelper::findClusterNullable_Old(
    const std::shared_ptr<FloorClusters>& floorClusters, const IMercator& point) {
    if (floorClusters == nullptr) return std::nullopt;
    const HashMap<int32_t, Cluster>& clusterMap = floorClusters->getClusterMap();
    const HashSet<int32_t> candidates = oldCandidateIds(*floorClusters, point);
    // Empty either because the building has no cached part or because no cluster is within the
    // buffer; both cases fall back to the whole floor.
    if (candidates.empty()) {
        for (const auto& [clusterId, cluster] : clusterMap) {
            if (cluster == nullptr || !MathCalc::pointInPolygon(point, cluster->getBoundary())) continue;
            // The first cluster that holds the point settles the scan: if it is uncalibrated, the
            // search ends without a result and does not go on to an overlapping one. The candidate
            // loop below does not look at calibration.
            return cluster->isCalibrated() ? std::optional<int32_t>(clusterId) : std::nullopt;
        }
        return std::nullopt;
    }
    for (const int32_t clusterId : candidates) {
        const std::shared_ptr<Cluster> cluster = clusterMap.get(clusterId);
        if (cluster != nullptr && MathCalc::pointInPolygon(point, cluster->getBoundary())) return clusterId;
    }
    return std::nullopt;
}

// Measures distance in two ways. The whole-floor scan uses centroids and calibrated clusters only,
// while the candidate loop uses outlines and takes any cluster. A cluster with its outline 2 m
// away and its centroid 8 m away counts as 8 in the first and 2 in the second, so the two can pick
// different clusters.
int32_t DataHelper::findClusterByDistance_Old(const std::shared_ptr<FloorClusters>& floorClusters,
                                              const IMercator& point) {
    if (floorClusters == nullptr) return -1;
    const HashMap<int32_t, Cluster>& clusterMap = floorClusters->getClusterMap();
    const HashSet<int32_t> candidates = oldCandidateIds(*floorClusters, point);
    int32_t nearestId = -1;
    float minDistance = Constants::MAX_FLOAT;
    // Shared by both loops so that ties are settled alike: the comparison is strict, and the
    // cluster met first keeps its place.
    const auto consider = [&](int32_t clusterId, float distance) {
        if (distance < minDistance) {
            minDistance = distance;
            nearestId = clusterId;
        }
    };
    if (candidates.empty()) {
        for (const auto& [clusterId, cluster] : clusterMap) {
            if (cluster == nullptr || !cluster->isCalibrated()) continue;
            consider(clusterId, MathCalc::distance(point, cluster->getCentroid()));
        }
        return nearestId;
    }
    for (const int32_t clusterId : candidates) {
        const std::shared_ptr<Cluster> cluster = clusterMap.get(clusterId);
        if (cluster != nullptr)
            consider(clusterId, MathCalc::distFromPointToPolygon(point, cluster->getBoundary()));
    }
    // Still -1 when no candidate id was found in the given floor collection.
    return nearestId;
}

}  // namespace VelnoraCpp
