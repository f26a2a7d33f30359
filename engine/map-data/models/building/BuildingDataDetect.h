#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/map-data/models/building/BuildingJointObjects.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

class BuildingData;
class MapPolygon;

// The detection part of a building's map data: what building and floor detection need. It shares the
// building data's entities, entrances, polygons, info, parameters and access point and beacon infos, and
// reads the infos (codes 50 and 200) itself when the building data does not hold them. Complete when built
// and only read afterwards, so any number of threads may read it.
class BuildingDataDetect : private BuildingJointObjects {
  public:
    static constexpr char kLogTag[] = "BuildingDataDetect:";

    // Copies the ids and version of `buildingData` (each -1 when it is null) and shares its objects; then
    // reads codes 50 and 200 of `byteArrays` while the part lacks those infos, and stores what it built
    // into `buildingData` too. Null items are logged and skipped, items that do not parse build nothing,
    // other codes are ignored. Validates itself (the result is only logged).
    BuildingDataDetect(BuildingData* buildingData, const HashMap<int32_t, ByteArray>& byteArrays);
    BuildingDataDetect(const BuildingDataDetect&) = delete;
    BuildingDataDetect& operator=(const BuildingDataDetect&) = delete;
    virtual ~BuildingDataDetect() = default;

    int32_t getPropertyId() const { return propertyId_; }
    int32_t getBuildingId() const { return buildingId_; }
    int32_t getVersion() const { return version_; }

    // Shared collections; null when absent.
    std::shared_ptr<BuildingEntities> getBuildingEntities() const { return buildingEntities_; }
    std::shared_ptr<BuildingEntrances> getBuildingEntrances() const { return buildingEntrances_; }
    std::shared_ptr<BuildingPolygons> getBuildingPolygons() const { return buildingPolygons_; }
    std::shared_ptr<BuildingInfo> getBuildingInfo() const { return buildingInfo_; }
    std::shared_ptr<BuildingParams> getBuildingParams() const { return buildingParams_; }
    std::shared_ptr<BuildingAccessPointInfos> getAccessPointInfos() const {
        return buildingAccessPointInfos_;
    }
    std::shared_ptr<BuildingBeaconInfos> getBeaconInfos() const { return buildingBeaconInfos_; }

    // For a floor id above 0 whose floor has boundary outlines, the first of them (in the boundary map's
    // iteration order); otherwise the building's outline. Null when the part has no polygons.
    std::shared_ptr<MapPolygon> getBuildingBoundary(int32_t floorId) const;

    // True when entities, entrances, info, polygons and access point and beacon infos are all present;
    // otherwise logs the missing ones at error level and returns false. Changes nothing.
    bool validateData() const;
};

}  // namespace VelnoraCpp
