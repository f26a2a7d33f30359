#include "sdk/content/CMS.h"

#include <cinttypes>

#include "bridge/data/VLDayOfWeek.h"
#include "sdk/content/CMSManager.h"
#include "sdk/utility/VLPrint.h"

// Stored sets are lists here, and a set without members is an empty list: the content store keeps no
// difference between an absent and an empty set, so the steps that run "when the set is present" always
// run. A stored set is unordered, so "the first row" of a set is the first in the list the store gave.

namespace Velnora::CMS {

namespace {

// Whether `row` is in the current content language. The language is asked anew for each row, so a
// locale change takes effect with the next row tested; an empty language code never matches.
template <typename Row>
bool isCurrentLanguageRow(const Row& row) {
    return !row.languageCode.empty() && row.languageCode == CMSManager::getLanguageCode();
}

// The first row of `rows` that satisfies `matches`, or null.
template <typename Row, typename Predicate>
const Row* firstRow(const std::vector<Row>& rows, Predicate matches) {
    for (const Row& row : rows) {
        if (matches(row)) return &row;
    }
    return nullptr;
}

template <typename Row>
const Row* firstCurrentLanguageRow(const std::vector<Row>& rows) {
    return firstRow(rows, [](const Row& row) { return isCurrentLanguageRow(row); });
}

// The steps every row constructor shares: ids widened, `syncId` "" when absent, `imageBaseUrl` as stored.
template <typename Row>
void copyRowBasics(EntityInfo& record, const Row& row) {
    record.setPropertyId(row.propertyId);
    record.setBuildingId(row.buildingId);
    record.setFloorId(row.floorId);
    record.setEntityId(row.entityId);
    record.setSyncId(row.syncId.value_or(""));
    record.setImageBaseUrl(row.imageBaseUrl);
}

// A level's floor: names from its current-language row, else its default-language row, else "".
CMSFloorInfo floorOfLevel(int64_t propertyId, int64_t buildingId, const LevelDO& level) {
    const LevelLanguageDO* names = firstCurrentLanguageRow(level.levelLanguages);
    if (names == nullptr) {
        const std::string defaultCode = CMSManager::getDefaultLanguageCode();
        names = firstRow(level.levelLanguages,
                         [&](const LevelLanguageDO& row) { return row.languageCode == defaultCode; });
    }
    CMSFloorInfo floor;
    floor.propertyId = propertyId;
    floor.buildingId = buildingId;
    floor.floorId = level.floorId;
    floor.floorNumber = level.floorNumber;
    if (names != nullptr) {
        floor.longName = names->longName.value_or("");
        floor.shortName = names->shortName.value_or("");
    }
    return floor;
}

}  // namespace

StoreInfo::StoreInfo(std::shared_ptr<const StoreDO> storeDO) : storeDO_(storeDO) {
    if (!storeDO) return;
    copyRowBasics(*this, *storeDO);

    std::vector<std::string> names;
    for (const StoreSubcategoryDO& subcategory : storeDO->subcategories) {
        if (isCurrentLanguageRow(subcategory) && subcategory.nameString)
            names.push_back(*subcategory.nameString);
    }
    setSubCategoryNames(std::move(names));

    // Without a current-language row every field below keeps its value at creation. With one, a style
    // value the row lacks reads false or 0: the record's style is present whenever the row is.
    const StoreLanguageDO* language = firstCurrentLanguageRow(storeDO->languages);
    if (language == nullptr) return;
    const LabelStyleDO& style = language->style;
    setLongName(language->longName);
    setShortName(language->shortName);
    setIconImage(language->iconImage);
    setCategoryName(language->categoryName);
    setUseIcon(style.styleUseIcon.value_or(false));
    setUseText(style.styleUseText.value_or(false));
    setFreeRotation(style.mobileSettingFreeRotation.value_or(false));
    setIconSize(style.iconStyleSize.value_or(0));
    setIconRotation(style.iconStyleRotation.value_or(0));
    setIconLocation(Location(style.iconStyleLocationX.value_or(0), style.iconStyleLocationY.value_or(0)));
    setTextRotation(style.textStyleRotation.value_or(0));
    setTextLocation(Location(style.textStyleLocationX.value_or(0), style.textStyleLocationY.value_or(0)));
}

BuildingInfo::BuildingInfo(std::shared_ptr<const BuildingDO> buildingDO) : buildingDO_(buildingDO) {
    if (!buildingDO) return;
    copyRowBasics(*this, *buildingDO);

    // Names come from a current-language row only; without one they stay absent, "en" included.
    if (const BuildingLanguageDO* language = firstCurrentLanguageRow(buildingDO->languages)) {
        setLongName(language->longName);
        setShortName(language->shortName);
        setIconImage(language->iconImage);
        setDescriptionText(language->descriptionText);
        setWebsite(language->website);
        setFreeRotation(language->style.mobileSettingFreeRotation.value_or(false));
    }

    for (const LevelDO& level : buildingDO->levels) {
        addFloorInfo(floorOfLevel(propertyId(), buildingId(), level));
    }
}

void BuildingInfo::addStoreDOInfo(std::shared_ptr<StoreInfo> storeInfo) {
    if (!storeInfo) return;
    const int64_t entityId = storeInfo->entityId();
    entityDOMap_[entityId] = std::move(storeInfo);
}

void BuildingInfo::addStores(const std::vector<std::shared_ptr<StoreInfo>>& stores) {
    for (const auto& store : stores) addStoreDOInfo(store);
}

void BuildingInfo::addFloorInfo(const CMSFloorInfo& floorInfo) {
    VLPrint::p(VLPrint::Level::debug, __FILE__, "addFloorInfo(floorInfo:)", __LINE__,
               "Added floor %" PRId64 " - %s to %" PRId64, floorInfo.floorId, floorInfo.longName.c_str(),
               floorInfo.buildingId);
    floorInfoMap_[floorInfo.floorId] = floorInfo;
}

std::optional<CMSFloorInfo> BuildingInfo::getFloorInfo(int64_t floorId) const {
    const auto it = floorInfoMap_.find(floorId);
    if (it == floorInfoMap_.end()) return std::nullopt;
    return it->second;
}

PropertyInfo::PropertyInfo(std::shared_ptr<const PropertyDO> propertyDO) : propertyDO_(propertyDO) {
    if (!propertyDO) return;
    copyRowBasics(*this, *propertyDO);

    // The first language row gives the names whatever its language; no other row is tried.
    if (!propertyDO->propertyLanguages.empty()) {
        const PropertyLanguageDO& first = propertyDO->propertyLanguages.front();
        setLongName(first.longName);
        setShortName(first.shortName);
        setIconImage(first.iconImage);
    }

    const std::string iconImageBase = propertyDO->imageBaseUrl.value_or("");
    for (const MapIconsDO& icon : propertyDO->mapIcons) {
        if (auto style = CMSDefaultIconStyle::fromStored(icon, iconImageBase))
            addDefaultIconStyle(std::move(style));
    }

    // Each building refers to its row inside the property row, so it expires with the property row.
    Buildings buildings;
    buildings.reserve(propertyDO->buildings.size());
    for (const BuildingDO& building : propertyDO->buildings) {
        buildings.push_back(
            std::make_shared<BuildingInfo>(std::shared_ptr<const BuildingDO>(propertyDO, &building)));
    }
    setBuildings(std::move(buildings));

    std::vector<std::string> covers;
    for (const PropertyCoverImagesDO& cover : propertyDO->coverImages) {
        if (isCurrentLanguageRow(cover) && !cover.imageId.empty()) covers.push_back(cover.imageId);
    }
    setCoverImages(std::move(covers));
}

PropertyInfo::Periods PropertyInfo::dailyHours() const {
    const std::shared_ptr<const PropertyDO> row = propertyDO_.lock();
    Periods periods;
    if (!row) return periods;
    periods.reserve(row->workingPeriods.size());
    for (const OpeningPeriodDO& stored : row->workingPeriods) {
        auto period = std::make_shared<VLDailyBusinessHour>();
        // Any stored day number is taken as it is.
        period->setDayOpens(static_cast<VLDayOfWeek>(stored.openingDayOfWeek));
        period->setHourOpens(stored.openingHour);
        period->setMinuteOpens(stored.openingMinute);
        period->setDayCloses(static_cast<VLDayOfWeek>(stored.closingDayOfWeek));
        period->setHourCloses(stored.closingHour);
        period->setMinuteCloses(stored.closingMinute);
        periods.push_back(std::move(period));
    }
    return periods;
}

void PropertyInfo::addDefaultIconStyle(std::shared_ptr<CMSDefaultIconStyle> mapIcon) {
    if (!mapIcon) return;
    const std::string iconId = mapIcon->iconId();
    mapIcons_[iconId] = std::move(mapIcon);
}

}  // namespace Velnora::CMS
