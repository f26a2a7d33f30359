/*
 * Both factories end in one null check ahead of the constructor, which reads the ids from the
 * engine's view and looks up the content with them; the name getters then choose between the two
 * sources.
 */
#include "sdk/objects/FloorInfo.h"

#include <utility>

#include "sdk/content/CMSManager.h"

namespace Velnora {

std::shared_ptr<FloorInfo> FloorInfo::make(int64_t buildingId, int64_t floorId) {
    return make(VLFloorInfo::initWithBuildingId_floorId(buildingId, floorId));
}

std::shared_ptr<FloorInfo> FloorInfo::make(std::shared_ptr<VLFloorInfo> floorInfo) {
    if (!floorInfo) return nullptr;
    return std::shared_ptr<FloorInfo>(new FloorInfo(std::move(floorInfo)));
}

// The members are initialised in the order of their declaration, and the lookup depends on it:
// `cmsFloorInfo_` needs the three ids, and they need `cppFloorInfo_`.
FloorInfo::FloorInfo(std::shared_ptr<VLFloorInfo> floorInfo)
    : cppFloorInfo_(std::move(floorInfo)),
      propertyId_(cppFloorInfo_->propertyId()),
      buildingId_(cppFloorInfo_->buildingId()),
      floorId_(cppFloorInfo_->floorId()),
      cmsFloorInfo_(CMSManager::shared()->getFloorInfo(propertyId_, buildingId_, floorId_)) {}

std::string FloorInfo::getLongName() const {
    return cmsFloorInfo_ ? cmsFloorInfo_->longName : getShortName();
}

std::string FloorInfo::getShortName() const {
    return cmsFloorInfo_ ? cmsFloorInfo_->shortName : cppFloorInfo_->floorNameCode();
}

}  // namespace Velnora
