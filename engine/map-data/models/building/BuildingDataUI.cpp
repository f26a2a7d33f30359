/*
 * Builds the display side of one building and checks that it is complete. The base constructor
 * first takes over the ids and joint objects of the building data, then the walk over the stored
 * items adds points and polylines, and the check at the end sees both groups together. After
 * construction the methods here only read the members, so a caller has to ask validateData or test
 * for null collections to learn whether an item was missing.
 */
#include "engine/map-data/models/building/BuildingDataUI.h"

#include <string>

#include "engine/core/Common.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataParse.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/BuildingPoints.h"
#include "engine/map-data/models/building/BuildingPolylines.h"
#include "engine/map-data/models/building/InitBuildingPoints.h"
#include "engine/map-data/models/building/InitBuildingPolylines.h"
#include "engine/map-data/models/property/CartoCssFileInfo.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

BuildingDataUI::BuildingDataUI(const BuildingData* buildingData,
                               const HashMap<int32_t, ByteArray>& byteArrays)
    : BuildingDataPart(BuildingData::jointObjectsOf(buildingData)) {
    forEachBuildingDataItem(
        byteArrays, "BuildingDataType skipped due to null byte array",
        [this](int32_t code, ByteArray& bytes) {
            // Codes other than these two pass without a log line, because the map may hold items
            // that other parts read.
            if (code == BuildingDataCode::kPoints) {
                buildingPoints_ =
                    makeFromBuildingDataItem<PositioningProto::BuildingPoints, InitBuildingPoints>(bytes);
            } else if (code == BuildingDataCode::kPolylines) {
                buildingPolylines_ =
                    makeFromBuildingDataItem<PositioningProto::BuildingPolylines, InitBuildingPolylines>(
                        bytes);
            }
        });

    // validateData stands first so that missing collections are logged even when the toast is
    // switched off.
    if (validateData() && DeveloperParams::toast_property_building_versions && buildingInfo_ != nullptr) {
        DeveloperManager::getInstance()->onToastMessage(
            "BuildingData: " + buildingInfo_->getName() + " (" + std::to_string(buildingId_) + ")" + " => " +
            Common::getPositioningModeName(buildingInfo_->getPositioningMode()) + " (" +
            std::to_string(buildingInfo_->getBuildingDataMaxVersion()) + ")");
    }
}

std::string BuildingDataUI::getCartoCssFilerId() const {
    return cartoCssFileInfo_ == nullptr ? std::string() : cartoCssFileInfo_->getFilerId();
}

bool BuildingDataUI::validateData() const {
    // The mixed hex grid and the transitions are not required here, unlike in the positioning
    // part. An empty points item still passes, since a collection is built from the default
    // message; a missing one leaves null and fails.
    return validatePart("UI", {{buildingEntities_ != nullptr, "buildingEntities"},
                               {buildingEntrances_ != nullptr, "buildingEntrances"},
                               {buildingInfo_ != nullptr, "buildingInfo"},
                               {buildingNodes_ != nullptr, "buildingNodes"},
                               {buildingParams_ != nullptr, "buildingParams"},
                               {buildingPolygons_ != nullptr, "buildingPolygons"},
                               {buildingPoints_ != nullptr, "buildingPoints"},
                               {buildingPolylines_ != nullptr, "buildingPolylines"},
                               {cartoCssFileInfo_ != nullptr, "carto_css_file_info"}});
}

}  // namespace VelnoraCpp
