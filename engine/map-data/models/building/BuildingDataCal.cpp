/*
 * Builds a building's calibration collections from its raw items and looks up single clusters in
 * them. The constructor copies the joint objects through the base, then walks the items once, each
 * recognised code filling one pointer. Lookups only read those pointers, so absent data shows up
 * as a null result.
 */
#include "engine/map-data/models/building/BuildingDataCal.h"

#include "engine/calibration/models/BuildingCalibrationHexs.h"
#include "engine/map-data/models/MixedHexGrid.h"
#include "engine/map-data/models/building/BuildingClusters.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataParse.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/InitBuildingClusters.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

BuildingDataCal::BuildingDataCal(const BuildingData* buildingData,
                                 const HashMap<int32_t, ByteArray>& byteArrays)
    : BuildingDataPart(BuildingData::jointObjectsOf(buildingData)) {
    forEachBuildingDataItem(
        byteArrays, "BuildingDataType skipped due to null byte array",
        [this](int32_t code, ByteArray& bytes) {
            // The calibration hex code is compared only after this test fails, so it must stay
            // outside the enumeration; as a member of it, the item would be dropped by the return
            // below.
            if (EnumsProto::BuildingDataType_IsValid(code)) {
                // Leaves only the lambda, so the walk goes on with the next item.
                if (code != BuildingDataCode::kClusters) return;
                buildingClusters_ =
                    makeFromBuildingDataItem<PositioningProto::BuildingClusters, InitBuildingClusters>(bytes);
            } else if (code == BuildingDataCode::kCalibrationHexes) {
                CalibrationProto::BuildingCalibrationHexes message;
                if (parseBuildingDataItem(bytes, message)) {
                    // The property id is the one copied by the base, so it is -1 if the building
                    // data had none.
                    buildingCalibrationHexs_ =
                        std::make_shared<BuildingCalibrationHexs>(propertyId_, message);
                }
            } else {
                debugLog.e("Invalid BuildingDataType enum");
            }
        });
}

std::shared_ptr<Cluster> BuildingDataCal::getCluster(int32_t floorId, int32_t clusterId) const {
    if (buildingClusters_ == nullptr) return nullptr;
    const std::shared_ptr<FloorClusters> floor = buildingClusters_->getFloorClustersMap().get(floorId);
    return floor == nullptr ? nullptr : floor->getClusterMap().get(clusterId);
}

}  // namespace VelnoraCpp
