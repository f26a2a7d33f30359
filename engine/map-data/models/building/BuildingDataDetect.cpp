/*
 * Gives detection its own copy of the joint object pointers, fills in signal infos from the raw
 * items, and picks the outline to use for a floor. Construction runs in a fixed order: copy, read,
 * then validate, so the check sees what the items supplied.
 */
#include "engine/map-data/models/building/BuildingDataDetect.h"

#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/building/BuildingAccessPointInfos.h"
#include "engine/map-data/models/building/BuildingBeaconInfos.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataParse.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/building/BuildingEntrances.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/BuildingPolygons.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

BuildingDataDetect::BuildingDataDetect(BuildingData* buildingData,
                                       const HashMap<int32_t, ByteArray>& byteArrays)
    : BuildingJointObjects(BuildingData::jointObjectsOf(buildingData)) {
    // This part holds its own copies of the pointers, so infos built here reach the building data,
    // and parts built from it later, only through this pointer.
    BuildingJointObjects* const owner = BuildingData::jointObjectsOf(buildingData);
    forEachBuildingDataItem(
        byteArrays, "BuildingDataDetectType skipped due to null byte array",
        [this, owner](int32_t code, ByteArray& bytes) { loadSignalInfos(code, bytes, owner); });
    // The result is dropped, so an incomplete part still gets built; callers that need
    // completeness must ask again.
    validateData();
}

std::shared_ptr<MapPolygon> BuildingDataDetect::getBuildingBoundary(int32_t floorId) const {
    if (buildingPolygons_ == nullptr) return nullptr;
    // Floor 3 with outlines yields its first one; floor 3 with none, an unknown floor, or an id
    // such as -1 falls through to the building's outline.
    if (floorId > 0) {
        const std::shared_ptr<FloorPolygons> floor = buildingPolygons_->getFloorPolygonsMap().get(floorId);
        if (floor != nullptr && floor->getBoundaryMap().size() != 0) {
            return floor->getBoundaryMap().begin()->second;
        }
    }
    return buildingPolygons_->getBuildingBoundary();
}

bool BuildingDataDetect::validateData() const {
    // The building parameters are not listed, so a part without them still passes.
    return validatePart("Detect", {{buildingEntities_ != nullptr, "buildingEntities"},
                                   {buildingEntrances_ != nullptr, "buildingEntrances"},
                                   {buildingInfo_ != nullptr, "buildingInfo"},
                                   {buildingPolygons_ != nullptr, "buildingPolygons"},
                                   {buildingAccessPointInfos_ != nullptr, "buildingAccessPointInfos"},
                                   {buildingBeaconInfos_ != nullptr, "buildingBeaconInfos"}});
}

}  // namespace VelnoraCpp
