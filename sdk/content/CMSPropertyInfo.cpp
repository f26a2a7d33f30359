#include "sdk/content/CMSPropertyInfo.h"

#include <utility>

#include "sdk/content/ContentLanguages.h"

// Building a record from a stored property. Every stored set is read as present (the content store
// keeps no absent set, a set without members is empty), so each set's step always runs. The language row
// is the first row in the content language, else the first "en" row; a row with an empty language code
// never matches. An icon or a cover image with an empty id is one without an id and is left out.

namespace Velnora {

CMSPropertyInfo::CMSPropertyInfo(const PropertyDO& propertyDO)
    : CMSPropertyInfo(propertyDO.entityId, propertyDO.propertyId, propertyDO.buildingId, propertyDO.floorId) {
    const ContentLanguages languages = ContentLanguages::now();
    setImageBaseUrl(propertyDO.imageBaseUrl);
    setSyncId(propertyDO.syncId.value_or(std::string()));
    setTimeZoneName(propertyDO.timeZoneName);
    setAddressStreet(propertyDO.addressStreet.value_or(std::string()));
    setAddressCity(propertyDO.addressCity.value_or(std::string()));
    setAddressProvince(propertyDO.addressProvince.value_or(std::string()));
    setAddressCountry(propertyDO.addressCountry.value_or(std::string()));
    setAddressPostal(propertyDO.addressPostal.value_or(std::string()));

    const PropertyLanguageDO* row = languages.chosenRow(propertyDO.propertyLanguages);
    setLongName(row ? row->longName.value_or(std::string()) : std::string());
    setShortName(row ? row->shortName.value_or(std::string()) : std::string());
    setIconImage(row ? row->iconImage : std::nullopt);
    setDescriptionText(row ? row->descriptionText.value_or(std::string()) : std::string());
    setWebsite(row ? row->website : std::nullopt);

    // The styles take the property's image base, not the icon's own.
    const std::string iconBaseUrl = propertyDO.imageBaseUrl.value_or(std::string());
    for (const MapIconsDO& icon : propertyDO.mapIcons) {
        if (auto style = CMSDefaultIconStyle::fromStored(icon, iconBaseUrl))
            addDefaultIconStyle(std::move(style));
    }

    for (const BuildingDO& building : propertyDO.buildings)
        addBuildingInfo(std::make_shared<CMSBuildingInfo>(building, languages));

    std::vector<std::string> coverImages;
    for (const PropertyCoverImagesDO* cover : languages.chosenRows(propertyDO.coverImages)) {
        if (!cover->imageId.empty()) coverImages.push_back(cover->imageId);
    }
    setCoverImages(std::move(coverImages));

    setDailyHours(storedPeriods(propertyDO.workingPeriods));
    setTimeZoneOffset(propertyDO.timeZoneOffset ? std::optional<int64_t>(*propertyDO.timeZoneOffset)
                                                : std::nullopt);
}

std::shared_ptr<CMSCategoryTree> CMSPropertyInfo::categoryTree() const {
    VelnoraCpp::MutexLock hold(propertyMutex_);
    return categoryTree_;
}

void CMSPropertyInfo::setCategoryTree(std::shared_ptr<CMSCategoryTree> tree) {
    VelnoraCpp::MutexLock hold(propertyMutex_);
    categoryTree_ = std::move(tree);
}

void CMSPropertyInfo::addBuildingInfo(std::shared_ptr<CMSBuildingInfo> buildingInfo) {
    if (!buildingInfo) return;
    VelnoraCpp::MutexLock hold(propertyMutex_);
    buildingInfoMap_[buildingInfo->buildingId()] = buildingInfo;
    buildingEntityMap_[buildingInfo->entityId()] = std::move(buildingInfo);
}

std::shared_ptr<CMSBuildingInfo> CMSPropertyInfo::getBuildingInfo(int64_t buildingId) const {
    VelnoraCpp::MutexLock hold(propertyMutex_);
    const auto it = buildingInfoMap_.find(buildingId);
    return it == buildingInfoMap_.end() ? nullptr : it->second;
}

CMSPropertyInfo::Buildings CMSPropertyInfo::buildingInfoMap() const {
    VelnoraCpp::MutexLock hold(propertyMutex_);
    return buildingInfoMap_;
}

CMSPropertyInfo::Buildings CMSPropertyInfo::buildingEntityMap() const {
    VelnoraCpp::MutexLock hold(propertyMutex_);
    return buildingEntityMap_;
}

void CMSPropertyInfo::setBuildingInfoMap(Buildings value) {
    VelnoraCpp::MutexLock hold(propertyMutex_);
    buildingInfoMap_ = std::move(value);
}

void CMSPropertyInfo::setBuildingEntityMap(Buildings value) {
    VelnoraCpp::MutexLock hold(propertyMutex_);
    buildingEntityMap_ = std::move(value);
}

std::vector<std::shared_ptr<CMSBuildingInfo>> CMSPropertyInfo::allEntities() const {
    VelnoraCpp::MutexLock hold(propertyMutex_);
    std::vector<std::shared_ptr<CMSBuildingInfo>> entities;
    entities.reserve(buildingEntityMap_.size());
    for (const auto& [entityId, building] : buildingEntityMap_) entities.push_back(building);
    return entities;
}

void CMSPropertyInfo::addDefaultIconStyle(std::shared_ptr<CMSDefaultIconStyle> mapIcon) {
    putMapIcon(std::move(mapIcon));
}

std::string CMSPropertyInfo::description() const {
    return "id: " + std::to_string(propertyId()) + "\nname: " + longName();
}

}  // namespace Velnora
