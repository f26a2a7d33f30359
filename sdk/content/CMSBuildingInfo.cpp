#include "sdk/content/CMSBuildingInfo.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "sdk/content/ContentLanguages.h"

// Building a record from a stored building. Every stored set is read as present (the content store
// keeps no absent set, a set without members is empty), so each set's step always runs. Of the language
// rows, L is the first row in the content language, else the default ("en") row D; a row with an empty
// language code never matches. Names and icon images fall back from L to D field by field; every other
// text of L is taken as it is, without falling back. Style values that a row leaves absent read as
// false or 0.

namespace Velnora {

namespace {

const std::string& textOr(const std::optional<std::string>& text,
                          const std::optional<std::string>& fallback) {
    static const std::string kEmpty;
    if (text) return *text;
    return fallback ? *fallback : kEmpty;
}

}  // namespace

CMSBuildingInfo::CMSBuildingInfo(const BuildingDO& buildingDO)
    : CMSBuildingInfo(buildingDO, ContentLanguages::now()) {}

CMSBuildingInfo::CMSBuildingInfo(const BuildingDO& buildingDO, const ContentLanguages& languages)
    : CMSEntityInfo(buildingDO.entityId, buildingDO.propertyId, buildingDO.buildingId, buildingDO.floorId) {
    setSyncId(buildingDO.syncId.value_or(std::string()));
    setImageBaseUrl(buildingDO.imageBaseUrl);
    fillLanguageFields(buildingDO, languages);
    setPhoneNumber(buildingDO.phoneNumber);
    fillFloors(buildingDO, languages);

    // Cover images of the chosen language in ascending sort order; rows without an image are left out.
    std::vector<const BuildingCoverImagesDO*> covers = languages.chosenRows(buildingDO.coverImages);
    std::stable_sort(covers.begin(), covers.end(),
                     [](const auto* a, const auto* b) { return a->sortOrder < b->sortOrder; });
    std::vector<std::string> coverImages;
    coverImages.reserve(covers.size());
    for (const BuildingCoverImagesDO* cover : covers) {
        if (cover->imageId && !cover->imageId->empty()) coverImages.push_back(*cover->imageId);
    }
    setCoverImages(std::move(coverImages));

    // Sub-category names of the chosen language in stored order; a row with an empty name is a row
    // without one.
    std::vector<std::string> names;
    for (const BuildingSubcategoryDO* subcategory : languages.chosenRows(buildingDO.subcategories)) {
        if (!subcategory->nameString.empty()) names.push_back(subcategory->nameString);
    }
    setSubCategoryNames(std::move(names));

    // Opening periods as stored, unsorted; a building without any has none (absent, not empty).
    Periods periods = storedPeriods(buildingDO.openingHours);
    setDailyHours(periods.empty() ? std::nullopt : std::optional<Periods>(std::move(periods)));

    setTimeZoneName(buildingDO.timeZoneName);
    setTimeZoneOffset(buildingDO.timeZoneOffset ? std::optional<int64_t>(*buildingDO.timeZoneOffset)
                                                : std::nullopt);
}

void CMSBuildingInfo::fillLanguageFields(const BuildingDO& buildingDO, const ContentLanguages& languages) {
    const BuildingLanguageDO* english = languages.defaultRow(buildingDO.languages);
    const BuildingLanguageDO* chosen = languages.chosenRow(buildingDO.languages);
    static const std::optional<std::string> kNone;
    const auto fromChosen = [&](std::optional<std::string> BuildingLanguageDO::*field) -> const auto& {
        return chosen ? chosen->*field : kNone;
    };
    const auto fromEnglish = [&](std::optional<std::string> BuildingLanguageDO::*field) -> const auto& {
        return english ? english->*field : kNone;
    };
    const auto withFallback = [&](std::optional<std::string> BuildingLanguageDO::*field) {
        return textOr(fromChosen(field), fromEnglish(field));
    };

    setEnglishName(
        textOr(fromEnglish(&BuildingLanguageDO::longName), fromEnglish(&BuildingLanguageDO::shortName)));
    setLongName(withFallback(&BuildingLanguageDO::longName));
    setShortName(withFallback(&BuildingLanguageDO::shortName));
    setIconImage(withFallback(&BuildingLanguageDO::iconImage));
    setIconLight(withFallback(&BuildingLanguageDO::iconLight));
    setIconDark(withFallback(&BuildingLanguageDO::iconDark));
    setCategoryName(fromChosen(&BuildingLanguageDO::categoryName).value_or(std::string()));
    setKeywords(splitKeywords(fromChosen(&BuildingLanguageDO::keywords).value_or(std::string())));
    setDescriptionText(fromChosen(&BuildingLanguageDO::descriptionText));
    setWebsite(fromChosen(&BuildingLanguageDO::website));
    if (!chosen) {
        // No row in either language: the style keeps its defaults, apart from the size, which a building
        // without a row reads as 0.
        setIconSize(0.0f);
        return;
    }

    const LabelStyleDO& style = chosen->style;
    setFreeRotation(style.mobileSettingFreeRotation.value_or(false));
    if (chosen->categoryId && chosen->categoryName)
        setCategory(CMSCategoryInfo(*chosen->categoryId, {{chosen->languageCode, *chosen->categoryName}}));
    setUseIcon(style.styleUseIcon.value_or(false));
    setUseText(style.styleUseText.value_or(false));
    setTextRotation(style.textStyleRotation.value_or(0.0f));
    if (style.textStyleLocationSet.value_or(false))
        setTextLocation(
            Location{style.textStyleLocationX.value_or(0.0), style.textStyleLocationY.value_or(0.0)});
    setIconSize(style.iconStyleSize.value_or(0.0f));
    if (style.iconStyleLocationSet.value_or(false))
        setIconLocation(
            Location{style.iconStyleLocationX.value_or(0.0), style.iconStyleLocationY.value_or(0.0)});
    if (style.iconStyleRotationSet.value_or(false)) setIconRotation(style.iconStyleRotation.value_or(0.0f));
}

void CMSBuildingInfo::fillFloors(const BuildingDO& buildingDO, const ContentLanguages& languages) {
    for (const LevelDO& level : buildingDO.levels) {
        const LevelLanguageDO* names = languages.chosenRow(level.levelLanguages);
        if (!names) continue;  // a level without names in either language gets no floor
        addFloorInfo(CMSFloorInfo{propertyId(), buildingId(), level.floorId,
                                  names->longName.value_or(std::string()),
                                  names->shortName.value_or(std::string()), level.floorNumber});
    }
}

void CMSBuildingInfo::addFloorInfo(const CMSFloorInfo& floorInfo) {
    VelnoraCpp::MutexLock hold(mapsMutex_);
    floorInfoMap_[floorInfo.floorId] = floorInfo;
}

std::optional<CMSFloorInfo> CMSBuildingInfo::getFloorInfo(int64_t floorId) const {
    VelnoraCpp::MutexLock hold(mapsMutex_);
    const auto it = floorInfoMap_.find(floorId);
    if (it == floorInfoMap_.end()) return std::nullopt;
    return it->second;
}

std::map<int64_t, CMSFloorInfo> CMSBuildingInfo::floorInfoMap() const {
    VelnoraCpp::MutexLock hold(mapsMutex_);
    return floorInfoMap_;
}

void CMSBuildingInfo::addStoreInfo(std::shared_ptr<CMSStoreInfo> storeInfo) {
    if (!storeInfo) return;
    const int64_t entityId = storeInfo->entityId();
    // A stale snapshot is released after the lock: freeing a large map need not hold up the readers.
    std::shared_ptr<const StoreMap> stale;
    VelnoraCpp::MutexLock hold(mapsMutex_);
    entityMap_[entityId] = std::move(storeInfo);
    stale = std::move(entitySnapshot_);
}

std::shared_ptr<CMSStoreInfo> CMSBuildingInfo::getStoreInfo(int64_t entityId) const {
    VelnoraCpp::MutexLock hold(mapsMutex_);
    const auto it = nextStore_ != entityMap_.end() && nextStore_->first == entityId
                        ? nextStore_
                        : entityMap_.find(entityId);
    if (it == entityMap_.end()) return nullptr;
    nextStore_ = std::next(it);
    return it->second;
}

std::map<int64_t, std::shared_ptr<CMSStoreInfo>> CMSBuildingInfo::entityMap() const {
    VelnoraCpp::MutexLock hold(mapsMutex_);
    return entityMap_;
}

std::shared_ptr<const std::map<int64_t, std::shared_ptr<CMSStoreInfo>>> CMSBuildingInfo::entityMapSnapshot()
    const {
    VelnoraCpp::MutexLock hold(mapsMutex_);
    if (!entitySnapshot_) entitySnapshot_ = std::make_shared<const StoreMap>(entityMap_);
    return entitySnapshot_;
}

}  // namespace Velnora
