/*
 * Finds a floor in two steps, building first and then the building's floor map, and wraps the
 * engine object it finds.
 */
#include "bridge/data/VLFloorInfo.h"

#include <optional>

#include "bridge/converter/VLBasicTypeConverter.h"
#include "bridge/data/VLBuildingInfo.h"
#include "bridge/support/VLBridgeServices.h"
#include "bridge/utils/VLIdentifierRange.h"

namespace Velnora {

namespace {

constexpr char kInitFunction[] = "-[VLFloorInfo initWithBuildingId:floorId:]";

}  // namespace

std::shared_ptr<VLFloorInfo> VLFloorInfo::initWithBuildingId_floorId(int64_t buildingId, int64_t floorId) {
    const auto building = VLBuildingInfo::lookUp(buildingId, kInitFunction);
    if (!building) return nullptr;
    const std::optional<int32_t> floor = VLIdentifierRange::narrow(floorId);
    // A floor id that does not fit 32 bits takes the same path as an unknown floor, so it is never
    // cut down to some other floor's id. The log line prints the full id.
    auto info = floor ? building->getFloorInfoMap().get(*floor) : nullptr;
    if (!info) {
        VLBridgeServices::objcP(3, kInitFunction, "Cannot find floorInfo for buildingId: %ld, floorId: %ld.",
                                static_cast<long>(buildingId), static_cast<long>(floorId));
        return nullptr;
    }
    return std::make_shared<VLFloorInfo>(std::move(info));
}

std::string VLFloorInfo::floorNameCode() const {
    return VLBasicTypeConverter::convertFromString(floorInfo_->getShortName());
}

}  // namespace Velnora
