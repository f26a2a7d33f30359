#include "engine/map-data/models/building/BuildingDataPos.h"

#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/MixedHexGrid.h"
#include "engine/map-data/models/building/BuildingAccessPointInfos.h"
#include "engine/map-data/models/building/BuildingBarometerLandmarks.h"
#include "engine/map-data/models/building/BuildingBeaconInfos.h"
#include "engine/map-data/models/building/BuildingClusters.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataParse.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/building/BuildingEntrances.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/BuildingMagneticMap.h"
#include "engine/map-data/models/building/BuildingNodes.h"
#include "engine/map-data/models/building/BuildingPolygons.h"
#include "engine/map-data/models/building/BuildingRssClusterMap.h"
#include "engine/map-data/models/building/BuildingSpatialGrid.h"
#include "engine/map-data/models/building/BuildingTransitions.h"
#include "engine/map-data/models/building/InitBuildingClusters.h"
#include "engine/map-data/models/building/InitBuildingRssClusterMap.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Whether `byteArrays` is the only holder of its item under `code`.
bool heldAlone(const HashMap<int32_t, ByteArray>& byteArrays, int32_t code) {
    const std::shared_ptr<ByteArray>* entry = byteArrays.findEntry(code);
    return entry != nullptr && entry->use_count() == 1;
}

}  // namespace

BuildingDataPos::BuildingDataPos(BuildingData* buildingData, const HashMap<int32_t, ByteArray>& byteArrays,
                                 bool freeUnsharedItems,
                                 const std::shared_ptr<BuildingRssClusterMap>* readAhead)
    : BuildingDataPart(BuildingData::jointObjectsOf(buildingData)) {
    BuildingJointObjects* const owner = BuildingData::jointObjectsOf(buildingData);
    forEachBuildingDataItem(
        byteArrays, "BuildingDataPosType skipped due to null byte array",
        [this, owner, &byteArrays, freeUnsharedItems, readAhead](int32_t code, ByteArray& bytes) {
            debugLog.v("BuildingDataPos: loading %d", code);
            switch (code) {
                case BuildingDataCode::kClusters:
                    buildingClusters_ =
                        makeFromBuildingDataItem<PositioningProto::BuildingClusters, InitBuildingClusters>(
                            bytes);
                    break;
                case BuildingDataCode::kMagneticMap:
                    buildingMagneticMap_ =
                        makeFromBuildingDataItem<PositioningProto::BuildingMagneticMap, BuildingMagneticMap>(
                            bytes);
                    break;
                case BuildingDataCode::kRssClusterMap:
                    buildingRssClusterMap_ =
                        readAhead != nullptr
                            ? *readAhead
                            : readRssClusterMap(bytes, freeUnsharedItems && heldAlone(byteArrays, code));
                    break;
                case BuildingDataCode::kBarometerLandmarks:
                    buildingBarometerLandmarks_ =
                        makeFromBuildingDataItem<PositioningProto::BuildingBarometerLandmarks,
                                                 BuildingBarometerLandmarks>(bytes);
                    break;
                default:
                    loadSignalInfos(code, bytes, owner);
                    break;
            }
        });

    validateData();

    // The building data gives this part a grid that no reader holds yet (see BuildingData), so the
    // insertion cannot race with a query.
    if (buildingSpatialGrid_ != nullptr && buildingClusters_ != nullptr)
        buildingSpatialGrid_->insert(*buildingClusters_);
}

// Read as makeFromBuildingDataItem would read the item, but one floor at a time: the item is the largest
// of a building (tens of megabytes of parsed messages for a large mall), and parsed whole its messages
// would all be alive beside the engine's copy. Freed bytes are not held beside the floor maps built from
// them.
std::shared_ptr<BuildingRssClusterMap> BuildingDataPos::readRssClusterMap(ByteArray& bytes, bool freeBytes) {
    // On the heap rather than an arena, so that each floor's bytes are freed once the floor is read.
    PositioningProto::BuildingRssClusterMapFloors floors;
    const bool read = parseBuildingDataItem(bytes, floors);
    if (freeBytes) bytes = ByteArray();
    if (!read) return nullptr;
    bool parsed = false;
    auto built = std::make_shared<InitBuildingRssClusterMap>(floors, parsed);
    return parsed ? built : nullptr;
}

bool BuildingDataPos::validateData() const {
    return validatePart("Pos", {{buildingEntities_ != nullptr, "buildingEntities"},
                                {buildingEntrances_ != nullptr, "buildingEntrances"},
                                {mixedHexGrid_ != nullptr, "mixedHexGrid"},
                                {buildingInfo_ != nullptr, "buildingInfo"},
                                {buildingNodes_ != nullptr, "buildingNodes"},
                                {buildingParams_ != nullptr, "buildingParams"},
                                {buildingPolygons_ != nullptr, "buildingPolygons"},
                                {buildingAccessPointInfos_ != nullptr, "buildingAccessPointInfos"},
                                {buildingBeaconInfos_ != nullptr, "buildingBeaconInfos"},
                                {buildingClusters_ != nullptr, "buildingClusters"},
                                {buildingRssClusterMap_ != nullptr, "buildingRssClusterMap"},
                                {buildingTransitions_ != nullptr, "buildingTransitions"}});
}

}  // namespace VelnoraCpp
