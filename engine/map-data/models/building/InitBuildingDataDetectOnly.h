#pragma once

#include <cstdint>

#include "engine/map-data/models/building/BuildingData.h"

namespace VelnoraCpp {

// The builder of BuildingData of type DETECT: the same constructor with the type fixed, nothing added.
class InitBuildingDataDetectOnly : public BuildingData {
  public:
    InitBuildingDataDetectOnly(int32_t buildingId, const HashMap<int32_t, ByteArray>& byteArrays,
                               int32_t version, const BuildingData* existing)
        : BuildingData(buildingId, DETECT, byteArrays, version, existing) {}
};

}  // namespace VelnoraCpp
