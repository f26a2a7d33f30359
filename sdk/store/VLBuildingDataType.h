#pragma once

// Data-type codes of the files the map-data store keeps under a building. The codes -1000 and -2000 mean
// other things under a property (VLPropertyDataType): a code is only meaningful with its owner's kind.

#include <cstdint>

namespace Velnora {

class VLBuildingDataType {
  public:
    VLBuildingDataType() = delete;

    static constexpr int64_t BuildingDataVersion = -2000;
    static constexpr int64_t BuildingInfo = -1000;
    static constexpr int64_t BuildingAccessPointInfos = 50;
    static constexpr int64_t BuildingBarometerLandmarks = 150;
    static constexpr int64_t BuildingBeaconInfos = 200;
    // 301, not 300.
    static constexpr int64_t BuildingCalibrationHexs = 301;
    // The building's map-style archive reference.
    static constexpr int64_t BuildingCartoCssZipFile = 480;
    static constexpr int64_t BuildingClusters = 600;
    static constexpr int64_t BuildingEntities = 800;
    static constexpr int64_t BuildingEntrances = 900;
    static constexpr int64_t BuildingMagneticMap = 1203;
    static constexpr int64_t BuildingMixedHexGrid = 1301;
    static constexpr int64_t BuildingNodes = 1400;
    static constexpr int64_t BuildingParams = 1500;
    static constexpr int64_t BuildingPoints = 1600;
    static constexpr int64_t BuildingPolygons = 1700;
    static constexpr int64_t BuildingPolylines = 1800;
    static constexpr int64_t BuildingRssClusterMap = 1900;
    static constexpr int64_t BuildingTransitions = 2500;
};

}  // namespace Velnora
