#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/map-data/models/building/BuildingDataPart.h"
#include "engine/map-data/models/building/BuildingDataUtils.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

class BuildingCalibrationHexs;
class BuildingClusters;
class BuildingData;
class Cluster;

// The calibration part of a building's map data: what venue surveying needs. It shares the building data's
// entities, entrances, info, nodes, polygons, transitions, mixed hex grid and spatial grid, and reads its
// own clusters (code 600; they are not entered into the spatial grid) and the building's calibration hexes
// (code 301). It has no validation. Complete when built and only read afterwards.
class BuildingDataCal : public BuildingDataPart<BuildingDataUtils> {
  public:
    static constexpr char kLogTag[] = "BuildingDataCal:";

    // Copies the ids and version of `buildingData` (each -1 when it is null) and shares its objects; then
    // reads codes 600 and 301 of `byteArrays`. Null items are logged and skipped, items that do not parse
    // build nothing, other codes of the building data-type enumeration are ignored and any other code is
    // logged as invalid.
    BuildingDataCal(const BuildingData* buildingData, const HashMap<int32_t, ByteArray>& byteArrays);
    BuildingDataCal(const BuildingDataCal&) = delete;
    BuildingDataCal& operator=(const BuildingDataCal&) = delete;
    ~BuildingDataCal() override = default;

    // The part's own clusters; null when absent.
    std::shared_ptr<BuildingClusters> getBuildingClusters() const { return buildingClusters_; }
    // The building's calibration hexes; null when code 301 was absent or did not parse.
    std::shared_ptr<BuildingCalibrationHexs> getBuildingCalibrationHexs() const {
        return buildingCalibrationHexs_;
    }
    // The cluster of that id on the floor; null when the clusters, the floor or the cluster are missing.
    std::shared_ptr<Cluster> getCluster(int32_t floorId, int32_t clusterId) const;

  private:
    // The calibration collections; each is null when the data does not hold it.
    std::shared_ptr<BuildingClusters> buildingClusters_;
    std::shared_ptr<BuildingCalibrationHexs> buildingCalibrationHexs_;
};

}  // namespace VelnoraCpp
