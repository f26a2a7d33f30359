/*
 * Fills the two signal info collections of a joint-object holder on demand and checks that a part
 * has the objects it needs. Both work on the holder's own members; loading may also pass the new
 * object to a second holder, so that the two share one instance instead of parsing twice.
 */
#include "engine/map-data/models/building/BuildingJointObjects.h"

#include <string>

#include "engine/map-data/models/building/BuildingDataParse.h"
#include "engine/map-data/models/building/InitBuildingAccessPointInfos.h"
#include "engine/map-data/models/building/InitBuildingBeaconInfos.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

// A failed parse leaves the pointer null, so a later item with the same code gets another try.
// Once the infos are held, the call does nothing, and owner is not updated either.
void BuildingJointObjects::loadSignalInfos(int32_t code, ByteArray& bytes, BuildingJointObjects* owner) {
    if (code == BuildingDataCode::kAccessPointInfos && buildingAccessPointInfos_ == nullptr) {
        buildingAccessPointInfos_ = makeFromBuildingDataItem<PositioningProto::BuildingAccessPointInfos,
                                                             InitBuildingAccessPointInfos>(bytes);
        if (buildingAccessPointInfos_ != nullptr && owner != nullptr) {
            owner->buildingAccessPointInfos_ = buildingAccessPointInfos_;
        }
    } else if (code == BuildingDataCode::kBeaconInfos && buildingBeaconInfos_ == nullptr) {
        buildingBeaconInfos_ =
            makeFromBuildingDataItem<PositioningProto::BuildingBeaconInfos, InitBuildingBeaconInfos>(bytes);
        if (buildingBeaconInfos_ != nullptr && owner != nullptr)
            owner->buildingBeaconInfos_ = buildingBeaconInfos_;
    }
}

bool BuildingJointObjects::validatePart(const char* part, std::initializer_list<Required> required) const {
    std::string missing;
    for (const Required& object : required) {
        // Collects every missing name before failing, so one log entry shows them all: with A and
        // C absent the text is "A, C, ".
        if (!object.present) missing.append(object.name).append(", ");
    }
    if (!missing.empty()) {
        debugLog.e("Building %s DataValidation for BuildingId: %d (v%d): Failed. Missing: \n %s", part,
                   buildingId_, version_, missing.c_str());
        return false;
    }
    debugLog.d("Building %s DataValidation for BuildingId: %d (v%d): Successful", part, buildingId_,
               version_);
    return true;
}

}  // namespace VelnoraCpp
