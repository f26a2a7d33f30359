/*
 * Finds a building's description through the map-data manager and answers name, centroid, floor
 * and mode queries from it. Creation goes through lookUp, which narrows the id, asks the manager
 * and logs a miss; the view then reads the description it wraps, except that a single floor is
 * requested anew by building and floor id.
 */
#include "bridge/data/VLBuildingInfo.h"

#include <optional>

#include "bridge/converter/VLBasicTypeConverter.h"
#include "bridge/data/VLFloorInfo.h"
#include "bridge/data/VLMapDataParts.h"
#include "bridge/support/VLBridgeServices.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "engine/map-data/modules/MapDataManager.h"

namespace Velnora {

namespace {

constexpr char kInitFunction[] = "-[VLBuildingInfo initWithBuildingId:]";
constexpr char kValidationFunction[] = "-[VLBuildingInfo getValidationType]";

}  // namespace

std::shared_ptr<VLBuildingInfo> VLBuildingInfo::initWithBuildingId(int64_t buildingId) {
    auto info = lookUp(buildingId, kInitFunction);
    return info ? std::make_shared<VLBuildingInfo>(std::move(info)) : nullptr;
}

std::shared_ptr<VelnoraCpp::BuildingInfo> VLBuildingInfo::lookUp(int64_t buildingId, const char* function) {
    // The manager is asked with a 32-bit id. An id for which narrow() gives nothing skips the
    // manager and takes the same not-found path; a plain cast could turn 4294967297 into 1, which
    // may be another building's id.
    const std::optional<int32_t> id = VLIdentifierRange::narrow(buildingId);
    auto info = id ? VelnoraCpp::MapDataManager::getInstance()->getBuildingInfo(*id) : nullptr;
    if (!info) {
        // Logs the id as the caller passed it, because the narrowed one may be empty here.
        VLBridgeServices::objcP(3, function, "Cannot find buildingInfo for Id: %ld.",
                                static_cast<long>(buildingId));
    }
    return info;
}

std::string VLBuildingInfo::defaultName() const {
    return VLBasicTypeConverter::convertFromString(buildingInfo_->getName());
}

std::shared_ptr<VLMercator> VLBuildingInfo::centroid() const {
    const auto& centroid = buildingInfo_->getCentroid();
    return VLMercator::initWithX_y_z(centroid.getX(), centroid.getY(), centroid.getZ());
}

std::shared_ptr<VLFloorInfo> VLBuildingInfo::floorInfoWithFloorId(int64_t floorId) const {
    return VLFloorInfo::initWithBuildingId_floorId(buildingId(), floorId);
}

std::vector<std::shared_ptr<VLFloorInfo>> VLBuildingInfo::floorInfos() const {
    // The floors are wrapped as the held description lists them, without asking the manager again: the
    // list then always matches the description this view shows, and costs no look-up per floor.
    return VLMapDataParts::wrapAll<VLFloorInfo>(buildingInfo_->getFloorInfoMap());
}

int32_t VLBuildingInfo::getValidationType() const {
    const int32_t mode = buildingInfo_->getPositioningMode();
    // The mode is 32 bits wide, so it is widened to long to match %ld.
    VLBridgeServices::objcP(1, kValidationFunction, "BuildingInfo Validation Type: %ld.",
                            static_cast<long>(mode));
    return mode;
}

}  // namespace Velnora
