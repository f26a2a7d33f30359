#include "sdk/objects/BuildingInfo.h"

#include <utility>

#include "bridge/data/VLFloorInfo.h"
#include "bridge/data/VLPropertyInfo.h"
#include "sdk/content/CMSManager.h"
#include "sdk/objects/FloorInfo.h"
#include "sdk/objects/PropertyInfo.h"

namespace Velnora {

std::shared_ptr<BuildingInfo> BuildingInfo::make(std::shared_ptr<VLBuildingInfo> buildingInfo) {
    if (!buildingInfo) return nullptr;
    const int64_t propertyId = buildingInfo->propertyId();
    const int64_t buildingId = buildingInfo->buildingId();
    return std::shared_ptr<BuildingInfo>(new BuildingInfo(std::move(buildingInfo), propertyId, buildingId));
}

std::shared_ptr<BuildingInfo> BuildingInfo::make(int64_t buildingId) {
    return make(VLBuildingInfo::initWithBuildingId(buildingId));
}

std::shared_ptr<BuildingInfo> BuildingInfo::make(int64_t propertyId, int64_t buildingId) {
    const auto property = VLPropertyInfo::initWithPropertyId(propertyId);
    if (!property) return nullptr;
    for (auto& view : property->buildingInfos()) {
        if (view->buildingId() == buildingId) {
            return std::shared_ptr<BuildingInfo>(new BuildingInfo(std::move(view), propertyId, buildingId));
        }
    }
    return nullptr;
}

BuildingInfo::BuildingInfo(std::shared_ptr<VLBuildingInfo> buildingInfo, int64_t propertyId,
                           int64_t buildingId)
    : cppBuildingInfo_(std::move(buildingInfo)),
      propertyId_(propertyId),
      buildingId_(buildingId),
      cmsBuildingInfo_(CMSManager::shared()->getBuildingInfo(propertyId, buildingId, std::nullopt)),
      entityId_(cmsBuildingInfo_ ? std::optional<int64_t>(cmsBuildingInfo_->entityId()) : std::nullopt) {}

std::optional<std::string> BuildingInfo::getName() const {
    if (auto name = getLongName()) return name;
    if (auto name = getShortName()) return name;
    if (cmsBuildingInfo_) return cmsBuildingInfo_->englishName();
    return cppBuildingInfo_->defaultName();
}

std::optional<std::string> BuildingInfo::getLongName() const {
    return cmsBuildingInfo_ ? std::optional<std::string>(cmsBuildingInfo_->longName()) : getShortName();
}

std::optional<std::string> BuildingInfo::getShortName() const {
    return cmsBuildingInfo_ ? std::optional<std::string>(cmsBuildingInfo_->shortName()) : std::nullopt;
}

std::vector<std::string> BuildingInfo::getKeywords() const {
    return cmsBuildingInfo_ ? cmsBuildingInfo_->keywords() : std::vector<std::string>{};
}

std::optional<std::string> BuildingInfo::getImageBaseUrl() const {
    return cmsBuildingInfo_ ? cmsBuildingInfo_->imageBaseUrl() : std::nullopt;
}

std::optional<std::vector<std::string>> BuildingInfo::getCoverImages() const {
    if (!cmsBuildingInfo_) return std::nullopt;
    return cmsBuildingInfo_->coverImages();
}

std::optional<std::string> BuildingInfo::getImageId() const {
    return cmsBuildingInfo_ ? cmsBuildingInfo_->iconImage() : std::nullopt;
}

std::optional<std::string> BuildingInfo::descriptionText() const {
    return cmsBuildingInfo_ ? cmsBuildingInfo_->descriptionText().value_or("") : "";
}

std::optional<std::string> BuildingInfo::getPhoneNumber() const {
    return cmsBuildingInfo_ ? cmsBuildingInfo_->phoneNumber().value_or("") : "";
}

std::optional<std::string> BuildingInfo::getWebsite() const {
    return cmsBuildingInfo_ ? cmsBuildingInfo_->website().value_or("") : "";
}

std::shared_ptr<DailyBusinessHours> BuildingInfo::getTimeHint() const {
    if (const auto week = cmsBuildingInfo_ ? cmsBuildingInfo_->getBusinessHours() : nullptr) {
        if (auto hint = week->getTimeHint(cmsBuildingInfo_->timeZoneName())) return hint;
    }
    const auto property = PropertyInfo::make(getPropertyId());
    return property ? property->getBusinessHours()->getTimeHint(std::nullopt) : nullptr;
}

std::shared_ptr<FloorInfo> BuildingInfo::getFloor(int64_t floorId) const {
    return FloorInfo::make(getBuildingId(), floorId);
}

std::map<int64_t, std::shared_ptr<FloorInfo>> BuildingInfo::getFloorInfos() const {
    std::map<int64_t, std::shared_ptr<FloorInfo>> floors;
    for (auto& view : cppBuildingInfo_->floorInfos()) {
        const int64_t floorId = view->floorId();
        floors[floorId] = FloorInfo::make(std::move(view));
    }
    return floors;
}

std::vector<int64_t> BuildingInfo::getFloorIds() const {
    const auto ids = cppBuildingInfo_->floorIds();
    return std::vector<int64_t>(ids.begin(), ids.end());
}

std::string BuildingInfo::textDescription() const {
    return ":- Building " + std::to_string(getBuildingId()) + " = " + getName().value_or("");
}

void BuildingInfo::addToRecents(bool isSearch) const {
    if (cmsBuildingInfo_) CMSManager::addToRecents(*cmsBuildingInfo_, isSearch);
}

bool BuildingInfo::inRecents(bool forSearch) const {
    return cmsBuildingInfo_ && CMSManager::inRecents(*cmsBuildingInfo_, forSearch);
}

void BuildingInfo::addToFavorites() const {
    if (cmsBuildingInfo_) CMSManager::addToFavorites(*cmsBuildingInfo_, true);
}

void BuildingInfo::removeFromFavorites() const {
    if (cmsBuildingInfo_) CMSManager::removeFromFavorites(*cmsBuildingInfo_, true);
}

bool BuildingInfo::isFavorite() const {
    return cmsBuildingInfo_ && CMSManager::isFavorite(*cmsBuildingInfo_, true);
}

void BuildingInfo::setIsFavorite(bool favorite) const {
    if (favorite) {
        addToFavorites();
    } else {
        removeFromFavorites();
    }
}

}  // namespace Velnora
