#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/map-data/models/building/BuildingDataPart.h"
#include "engine/map-data/models/building/BuildingDataUtilsPos.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

class BuildingAccessPointInfos;
class BuildingBarometerLandmarks;
class BuildingBeaconInfos;
class BuildingData;

// The positioning part of a building's map data: what the particle filter and radio positioning need. It
// shares the building data's joint collections and reads the clusters (code 600), magnetic map (1203),
// RSS cluster maps (1900) and barometer landmarks (150) itself, and the access point and beacon infos (50,
// 200) when the building data lacks them. Complete when built and only read afterwards, so any number of
// threads may read it.
class BuildingDataPos : public BuildingDataPart<BuildingDataUtilsPos> {
  public:
    static constexpr char kLogTag[] = "BuildingDataPos:";

    // Copies the ids and version of `buildingData` (each -1 when it is null) and shares its objects; reads
    // its own codes of `byteArrays` (null items are logged and skipped, items that do not parse build
    // nothing, other codes are ignored), storing the infos it builds into `buildingData` too; validates
    // itself (the result is only logged); then enters its clusters into the shared spatial grid. That grid
    // must not be read by anyone else yet: the building data hands its parts a grid of its own for this.
    // With `freeUnsharedItems`, the RSS cluster maps' item is emptied once read when `byteArrays` is the
    // only holder of it (the caller hands the items over and reads them no more).
    // With `readAhead`, the RSS cluster maps are that collection (null when their item did not read),
    // read by the caller from the item before anything else was built, and the item is not read again.
    BuildingDataPos(BuildingData* buildingData, const HashMap<int32_t, ByteArray>& byteArrays,
                    bool freeUnsharedItems = false,
                    const std::shared_ptr<BuildingRssClusterMap>* readAhead = nullptr);
    BuildingDataPos(const BuildingDataPos&) = delete;
    BuildingDataPos& operator=(const BuildingDataPos&) = delete;
    ~BuildingDataPos() override = default;

    std::shared_ptr<BuildingClusters> getBuildingClusters() const override { return buildingClusters_; }
    std::shared_ptr<BuildingParams> getBuildingParams() const override { return buildingParams_; }
    std::shared_ptr<BuildingRssClusterMap> getBuildingRssClusterMap() const override {
        return buildingRssClusterMap_;
    }
    std::shared_ptr<BuildingMagneticMap> getBuildingMagneticMap() const override {
        return buildingMagneticMap_;
    }

    // The access point and beacon infos; null when absent.
    std::shared_ptr<BuildingAccessPointInfos> getBuildingAccessPointInfos() const {
        return buildingAccessPointInfos_;
    }
    std::shared_ptr<BuildingBeaconInfos> getBuildingBeaconInfos() const { return buildingBeaconInfos_; }
    // The barometer landmarks by floor; null when the data holds none (they are optional).
    std::shared_ptr<BuildingBarometerLandmarks> getBuildingBarometerLandmarks() const {
        return buildingBarometerLandmarks_;
    }

    // True when entities, entrances, mixed hex grid, info, nodes, parameters, polygons, access point and
    // beacon infos, clusters, RSS cluster maps and transitions are all present; otherwise logs the missing
    // ones at error level and returns false. Changes nothing.
    bool validateData() const;

    // The RSS cluster maps read from their item (code 1900), one floor at a time; null when the item does
    // not read. With `freeBytes`, the item is emptied as soon as the floors' pieces are read out of it.
    static std::shared_ptr<BuildingRssClusterMap> readRssClusterMap(ByteArray& bytes, bool freeBytes);

  private:
    // The positioning collections; each is null when the data does not hold it.
    std::shared_ptr<BuildingClusters> buildingClusters_;
    std::shared_ptr<BuildingRssClusterMap> buildingRssClusterMap_;
    std::shared_ptr<BuildingMagneticMap> buildingMagneticMap_;
    std::shared_ptr<BuildingBarometerLandmarks> buildingBarometerLandmarks_;
};

}  // namespace VelnoraCpp
