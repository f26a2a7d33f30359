#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/utils/data-structures/HashSet.h"

#include "engine/map-data/models/building/BuildingDataUtils.h"

namespace VelnoraCpp {

class BuildingClusters;
class BuildingMagneticMap;
class BuildingParams;
class BuildingRssClusterMap;
class Cluster;
class FloorClusters;
class FloorRssClusterMap;
class IMercator;
class IMercatorZone;
class IPointAccuracy;
class LevelMagneticMap;
class RssClusterMap;

// The query surface of a building's positioning part: the building queries plus the signal clusters, RSS
// cluster maps, magnetic map and building parameters that positioning reads. Abstract and without data of
// its own; the positioning part implements the accessors. Read only and lock-free, as BuildingDataUtils.
class BuildingDataUtilsPos : public BuildingDataUtils {
  public:
    ~BuildingDataUtilsPos() override = default;

    // The signal clusters of every floor; null when absent.
    virtual std::shared_ptr<BuildingClusters> getBuildingClusters() const = 0;
    // The building's parameters; null when absent.
    virtual std::shared_ptr<BuildingParams> getBuildingParams() const = 0;
    // The RSS cluster maps of every floor; null when absent.
    virtual std::shared_ptr<BuildingRssClusterMap> getBuildingRssClusterMap() const = 0;
    // The magnetic maps of every floor; null when absent.
    virtual std::shared_ptr<BuildingMagneticMap> getBuildingMagneticMap() const = 0;

    // ---- Look-ups; each null when the collection, the floor or the entry is missing.

    // The floor's magnetic map.
    std::shared_ptr<LevelMagneticMap> getLevelMagneticMap(int32_t floorId) const;
    // The floor's RSS cluster maps.
    std::shared_ptr<FloorRssClusterMap> getFloorRssClusterMap(int32_t floorId) const;
    // The floor's RSS cluster map of one access point or beacon identifier.
    std::shared_ptr<RssClusterMap> getRssClusterMap(int32_t floorId, const std::string& bssid) const;
    // The floor's signal clusters.
    std::shared_ptr<FloorClusters> getFloorClusters(int32_t floorId) const;
    // The floor's cluster of that id.
    std::shared_ptr<Cluster> getCluster(int32_t floorId, int32_t clusterId) const;
    // The cluster of that id on the first floor, in the floor-clusters map's (unspecified) order, that
    // has it. Cluster ids are expected to be unique across floors.
    std::shared_ptr<Cluster> getCluster(int32_t clusterId) const;
    // The cluster DataHelper::findExactCluster(*this, floorId, getLocalClusterIds(floorId, point, 0),
    // point, calibratedOnly) returns, with the point's own grid cell read in place instead of copied: that
    // cell lists the same candidates, and while at most one of them holds the point their order cannot
    // matter; where two or more do, the copied set's order decides, and that look-up itself is made.
    std::shared_ptr<Cluster> findExactClusterInOwnCell(int32_t floorId, const IMercator& point,
                                                       bool calibratedOnly) const;

    // ---- Clusters near a place: the cluster ids of the floor spatial grid's cells that the shape covers,
    // widened by the buffer (map metres); empty when there is no cell.

    HashSet<int32_t> getLocalClusterIds(int32_t floorId, const IMercator& point, float bufferMetres) const;
    // The point form on the location's floor.
    HashSet<int32_t> getLocalClusterIds(const IMercatorZone& location, float bufferMetres) const;
    // The cells of the position's accuracy ellipse at the isoline level (a probability in [0, 1)).
    HashSet<int32_t> getLocalClusterIds(int32_t floorId, const IPointAccuracy& position, float isoline,
                                        float bufferMetres) const;

    // ---- Location validity.

    // Whether the floor's level of the mixed hex grid counts the point's hexagon as valid; false when the
    // floor has no level.
    bool isPointInValidHexLocation(int32_t floorId, const IMercator& point) const;
    // Whether a user may be placed at the point, by the building parameters' valid positioning areas:
    // PATHWAYS_ONLY asks for a pathway; otherwise, inside the floor boundary, floor openings, inaccessible
    // areas and obstacles (furniture included) are never valid, and with CALIBRATED_AREAS_AND_PATHWAYS
    // a point in a polygon other than a pathway must also lie in a calibrated cluster; outside the
    // boundary only a calibrated cluster of the point's grid cell makes it valid. False without the
    // floor's polygons or the building parameters.
    bool isPointLocationValid(int32_t floorId, const IMercator& point) const;

  protected:
    BuildingDataUtilsPos() = default;
};

}  // namespace VelnoraCpp
