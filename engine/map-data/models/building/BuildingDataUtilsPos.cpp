/*
 * Answers floor-level questions for positioning: which magnetic, RSS or cluster data belongs to a
 * floor, which clusters lie near a place, and whether a user may stand at a point. The look-ups
 * chain from a building-wide accessor to a floor entry and then to a single item, passing null
 * down as soon as a link is absent. The cluster-id queries reduce to one spatial grid cell and
 * copy out its ids. The validity test builds on these: it reads the building parameters, then the
 * floor boundary, then the polygons and clusters of the point's cell. Nothing here writes to a
 * member.
 */
#include "engine/map-data/models/building/BuildingDataUtilsPos.h"

#include "engine/core/params/AlgorithmConfigParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/geometry/models/positioning-models/IMercator.h"
#include "engine/hex-processing/LevelMixedHexGrid.h"
#include "engine/map-data/models/building/BuildingClusters.h"
#include "engine/map-data/models/building/BuildingMagneticMap.h"
#include "engine/map-data/models/building/BuildingRssClusterMap.h"
#include "engine/map-data/models/building/DataHelper.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/map-data/models/building/LevelMagneticMap.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/RssClusterMap.h"
#include "engine/map-data/models/general/SpatialGridCell.h"
#include "engine/utils/helpers/MathCalc.h"

namespace VelnoraCpp {

namespace {

// Cell buffer (map metres) of the location-validity test.
constexpr float kValidityBuffer = 10.0f;

// The cluster ids of a cell, empty without one.
HashSet<int32_t> clusterIdsOf(const std::shared_ptr<SpatialGridCell>& cell) {
    // The set is returned by value, so callers keep their ids after the cell itself has been
    // released.
    return cell == nullptr ? HashSet<int32_t>() : cell->getClusterIds();
}

}  // namespace

// ---- Look-ups

std::shared_ptr<LevelMagneticMap> BuildingDataUtilsPos::getLevelMagneticMap(int32_t floorId) const {
    // The local shared pointer keeps the building's map alive while the floor entry is read from
    // it.
    const std::shared_ptr<BuildingMagneticMap> magneticMap = getBuildingMagneticMap();
    return magneticMap == nullptr ? nullptr : magneticMap->getLevelMagneticMap().get(floorId);
}

std::shared_ptr<FloorRssClusterMap> BuildingDataUtilsPos::getFloorRssClusterMap(int32_t floorId) const {
    const std::shared_ptr<BuildingRssClusterMap> rssClusterMap = getBuildingRssClusterMap();
    return rssClusterMap == nullptr ? nullptr : rssClusterMap->getFloorRssClusterMap().get(floorId);
}

std::shared_ptr<RssClusterMap> BuildingDataUtilsPos::getRssClusterMap(int32_t floorId,
                                                                      const std::string& bssid) const {
    // A missing building map and a missing floor both arrive here as null, so one check covers the
    // two cases.
    const std::shared_ptr<FloorRssClusterMap> floor = getFloorRssClusterMap(floorId);
    return floor == nullptr ? nullptr : floor->getRssClusterMap().get(bssid);
}

std::shared_ptr<FloorClusters> BuildingDataUtilsPos::getFloorClusters(int32_t floorId) const {
    const std::shared_ptr<BuildingClusters> clusters = getBuildingClusters();
    return clusters == nullptr ? nullptr : clusters->getFloorClustersMap().get(floorId);
}

std::shared_ptr<Cluster> BuildingDataUtilsPos::getCluster(int32_t floorId, int32_t clusterId) const {
    const std::shared_ptr<FloorClusters> floor = getFloorClusters(floorId);
    return floor == nullptr ? nullptr : floor->getClusterMap().get(clusterId);
}

std::shared_ptr<Cluster> BuildingDataUtilsPos::getCluster(int32_t clusterId) const {
    const std::shared_ptr<BuildingClusters> clusters = getBuildingClusters();
    if (clusters == nullptr) return nullptr;
    // Without a floor to go by, the floors are searched one after another until one has the id. If
    // two floors shared an id, the one met first would win, so use the overload with a floor when
    // the floor is known.
    for (const auto& [floorId, floor] : clusters->getFloorClustersMap()) {
        if (floor == nullptr) continue;
        std::shared_ptr<Cluster> cluster = floor->getClusterMap().get(clusterId);
        if (cluster != nullptr) return cluster;
    }
    return nullptr;
}

// ---- Clusters near a place

HashSet<int32_t> BuildingDataUtilsPos::getLocalClusterIds(int32_t floorId, const IMercator& point,
                                                          float bufferMetres) const {
    return clusterIdsOf(getSpatialGridCell(floorId, point, bufferMetres));
}

HashSet<int32_t> BuildingDataUtilsPos::getLocalClusterIds(const IMercatorZone& location,
                                                          float bufferMetres) const {
    return clusterIdsOf(getSpatialGridCell(location, bufferMetres));
}

HashSet<int32_t> BuildingDataUtilsPos::getLocalClusterIds(int32_t floorId, const IPointAccuracy& position,
                                                          float isoline, float bufferMetres) const {
    return clusterIdsOf(getSpatialGridCell(floorId, position, isoline, bufferMetres));
}

// ---- Location validity

bool BuildingDataUtilsPos::isPointInValidHexLocation(int32_t floorId, const IMercator& point) const {
    const std::shared_ptr<LevelMixedHexGrid> level = getLevelMixedHexGrid(floorId);
    return level != nullptr && level->isValidHexLocation(point);
}

bool BuildingDataUtilsPos::isPointLocationValid(int32_t floorId, const IMercator& point) const {
    // Both are needed before any setting is looked at, so a floor without polygons rejects the
    // point even when only pathways count.
    const std::shared_ptr<FloorPolygons> floorPolygons = getFloorPolygons(floorId);
    const std::shared_ptr<BuildingParams> params = getBuildingParams();
    if (floorPolygons == nullptr || params == nullptr) return false;
    const AlgorithmConfigParams::ValidPositioningAreas areas =
        params->getAlgorithmConfigParams().getValidPositioningAreas();

    // This setting is decided by the pathway test alone; neither the boundary nor obstacles are
    // consulted below.
    if (areas == AlgorithmConfigParams::PATHWAYS_ONLY) return isPointInPathway(floorId, point);

    // Outside the boundary the remaining settings no longer differ: ACCESSIBLE_AREAS also demands
    // a calibrated cluster here, though inside it demands none.
    if (!isPointInFloorBoundary(floorId, point)) {
        // Only the clusters of the one grid cell that holds the point are candidates.
        const std::shared_ptr<Cluster> cluster = DataHelper::findExactCluster(
            *this, floorId, getLocalClusterIds(floorId, point, 0.0f), point, true);
        return cluster != nullptr && cluster->isCalibrated();
    }

    const bool calibratedOnly = areas == AlgorithmConfigParams::CALIBRATED_AREAS_AND_PATHWAYS;
    // Only polygons and clusters that hold the point decide, and the point's own grid cell lists all of
    // them, so the cells of the buffer need not be merged. An unknown setting takes the first cluster
    // holding the point whether calibrated or not, which depends on the order of the buffered cell's
    // set: it keeps that cell.
    std::shared_ptr<SpatialGridCell> merged;
    // This raw pointer owns nothing. The shared pointer is declared outside the branches so that a
    // cell taken from it lives until the polygon scan has ended.
    const SpatialGridCell* cell = nullptr;
    if (calibratedOnly || areas == AlgorithmConfigParams::ACCESSIBLE_AREAS) {
        cell = cellHoldingPoint(floorId, point, kValidityBuffer, &merged);
    } else {
        merged = getSpatialGridCell(floorId, point, kValidityBuffer);
        cell = merged.get();
    }
    // No cell means invalid, unlike a cell in which no polygon holds the point, which ends up
    // valid.
    if (cell == nullptr) return false;
    const HashSet<int32_t>& clusterIds = cell->getClusterIdSet();
    // The scan looks for one polygon that rules the point out; true from the callback means
    // invalid. With CALIBRATED_AREAS_AND_PATHWAYS, take a point in both pathway 7 and room 9:
    // polygon 7 raises no objection, but room 9 still demands a calibrated cluster, so the pathway
    // does not excuse the room.
    const bool invalid = anyCellPolygon(
        floorId, *cell, [&](int32_t polygonId, const MapPolygon& polygon, const Entity& entity) {
            if (!MathCalc::pointInPolygon(point, polygon.getBoundary())) return false;
            // This comes before the setting and pathway checks, so an obstacle standing on a
            // pathway still blocks the point.
            if (entity.isFloorOpening() || entity.isInaccessible() || entity.isObstacleType()) return true;
            if (areas == AlgorithmConfigParams::ACCESSIBLE_AREAS) return false;
            if (floorPolygons->getPathwayPolygonIds().count(polygonId) != 0) return false;
            // The cluster search runs only for a polygon that holds the point and passed the
            // checks above, which spares it for the rest.
            const std::shared_ptr<Cluster> cluster =
                DataHelper::findExactCluster(*this, floorId, clusterIds, point, calibratedOnly);
            // The flag is still tested because, under an unknown setting, the search may return an
            // uncalibrated cluster.
            return cluster == nullptr || !cluster->isCalibrated();
        });
    return !invalid;
}

}  // namespace VelnoraCpp
