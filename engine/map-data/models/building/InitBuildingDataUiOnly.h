#pragma once

#include <cstdint>

#include "engine/map-data/models/building/BuildingData.h"

namespace VelnoraCpp {

// The builder of BuildingData of type UI: the same constructor with the type fixed, nothing added.
class InitBuildingDataUiOnly : public BuildingData {
  public:
    InitBuildingDataUiOnly(int32_t buildingId, const HashMap<int32_t, ByteArray>& byteArrays, int32_t version,
                           const BuildingData* existing)
        : BuildingData(buildingId, UI, byteArrays, version, existing) {}
};

}  // namespace VelnoraCpp
