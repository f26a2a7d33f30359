#pragma once

#include <cstdint>
#include <utility>

#include "engine/map-data/models/building/BuildingData.h"

namespace VelnoraCpp {

// The builder of BuildingData of type UI_DETECT_POS: the same constructor with the type fixed, nothing added.
class InitBuildingDataUiDetectPos : public BuildingData {
  public:
    InitBuildingDataUiDetectPos(int32_t buildingId, const HashMap<int32_t, ByteArray>& byteArrays,
                                int32_t version, const BuildingData* existing)
        : BuildingData(buildingId, UI_DETECT_POS, byteArrays, version, existing) {}
    // Takes the items over, as BuildingData's constructor of that form does.
    InitBuildingDataUiDetectPos(int32_t buildingId, HashMap<int32_t, ByteArray>&& byteArrays, int32_t version,
                                const BuildingData* existing)
        : BuildingData(buildingId, UI_DETECT_POS, std::move(byteArrays), version, existing) {}
};

}  // namespace VelnoraCpp
