#pragma once

// Object-backed content classes for host applications: content records built straight over one stored
// row of the content store (a property, a building or a store), keeping a weak reference to that row.
// They are a family of their own beside the content manager's records (CMSEntityInfo and its subclasses):
// nothing in the SDK makes or reads them, and their language rules differ on purpose:
//   - a property takes its names from the first language row, whatever its language, and its cover
//     images in the current content language only;
//   - a building and a store take their names and texts from a current-language row only (no "en"
//     fallback); a building's floors fall back to the "en" row and else get empty names;
//   - a property's opening periods are read from its row on every access, never copied.
// The current content language is `CMSManager::getLanguageCode()`; a row with an empty language code
// never matches it.
//
// Threads: the records hold no lock. Build a record, and change it through its setters and add
// operations, on one thread; other threads may read it only after the last change, as they may read any
// plain value. A change while another thread reads the same record is a data race. Records are held by
// `std::shared_ptr`; what a getter returns is a copy (the building, store and icon-style records in
// lists and maps are shared).
//
// Subclassing: the accessors and add operations are virtual for hosts; a constructor calls its own
// class's `addFloorInfo` and `addDefaultIconStyle`, never a host override (C++ construction order).
//
// Rows: a record never keeps its row alive. The rows come from the content store as shared pointers; once
// the last holder lets go, the row reference reads null, and the values copied at construction remain.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/data/VLDailyBusinessHour.h"
#include "platform/PlatformObject.h"
#include "sdk/content/CMSCategory.h"
#include "sdk/content/CMSCategoryInfo.h"
#include "sdk/content/CMSCategoryTree.h"
#include "sdk/content/CMSDefaultIconStyle.h"
#include "sdk/content/CMSFloorInfo.h"
#include "sdk/persistence/BuildingDO.h"
#include "sdk/persistence/PropertyDO.h"
#include "sdk/persistence/StoreDO.h"

namespace Velnora::CMS {

// The fields every object-backed record has. A bare record has ids -1, `iconSize` 5.0, `textRotation` 0,
// empty `syncId`, `iconId`, lists and maps, and every optional field absent.
class EntityInfo : public PlatformObject {
  public:
    // A map point: x first, y second.
    using Location = std::pair<double, double>;
    using MapIcons = std::map<std::string, std::shared_ptr<CMSDefaultIconStyle>>;

    EntityInfo() = default;
    ~EntityInfo() override = default;

    virtual int64_t propertyId() const { return propertyId_; }
    virtual void setPropertyId(int64_t value) { propertyId_ = value; }
    virtual int64_t buildingId() const { return buildingId_; }
    virtual void setBuildingId(int64_t value) { buildingId_ = value; }
    virtual int64_t floorId() const { return floorId_; }
    virtual void setFloorId(int64_t value) { floorId_ = value; }
    virtual int64_t entityId() const { return entityId_; }
    virtual void setEntityId(int64_t value) { entityId_ = value; }
    // The address the entity's images are found under.
    virtual std::optional<std::string> imageBaseUrl() const { return imageBaseUrl_; }
    virtual void setImageBaseUrl(std::optional<std::string> value) { imageBaseUrl_ = std::move(value); }
    // The content version of the row the record was built from; "" when the row has none.
    virtual std::string syncId() const { return syncId_; }
    virtual void setSyncId(std::string value) { syncId_ = std::move(value); }
    virtual std::optional<std::string> longName() const { return longName_; }
    virtual void setLongName(std::optional<std::string> value) { longName_ = std::move(value); }
    virtual std::optional<std::string> shortName() const { return shortName_; }
    virtual void setShortName(std::optional<std::string> value) { shortName_ = std::move(value); }
    virtual std::optional<std::string> descriptionText() const { return descriptionText_; }
    virtual void setDescriptionText(std::optional<std::string> value) { descriptionText_ = std::move(value); }
    virtual std::optional<std::string> website() const { return website_; }
    virtual void setWebsite(std::optional<std::string> value) { website_ = std::move(value); }
    // Never filled from a row.
    virtual std::optional<std::string> phoneNumber() const { return phoneNumber_; }
    virtual void setPhoneNumber(std::optional<std::string> value) { phoneNumber_ = std::move(value); }
    // Search keywords; never filled from a row.
    virtual std::vector<std::string> keywords() const { return keywords_; }
    virtual void setKeywords(std::vector<std::string> value) { keywords_ = std::move(value); }
    virtual std::optional<std::string> categoryName() const { return categoryName_; }
    virtual void setCategoryName(std::optional<std::string> value) { categoryName_ = std::move(value); }
    // Sub-category references; never filled from a row.
    virtual std::vector<CMSCategoryInfo> subCategories() const { return subCategories_; }
    virtual void setSubCategories(std::vector<CMSCategoryInfo> value) { subCategories_ = std::move(value); }
    virtual std::vector<std::string> subCategoryNames() const { return subCategoryNames_; }
    virtual void setSubCategoryNames(std::vector<std::string> value) { subCategoryNames_ = std::move(value); }
    // The id of the entity's icon image.
    virtual std::optional<std::string> iconImage() const { return iconImage_; }
    virtual void setIconImage(std::optional<std::string> value) { iconImage_ = std::move(value); }
    // Whether the map shows the entity's icon, and its label.
    virtual std::optional<bool> useIcon() const { return useIcon_; }
    virtual void setUseIcon(std::optional<bool> value) { useIcon_ = value; }
    virtual std::optional<bool> useText() const { return useText_; }
    virtual void setUseText(std::optional<bool> value) { useText_ = value; }
    // Whether the icon and label turn freely with the map.
    virtual std::optional<bool> freeRotation() const { return freeRotation_; }
    virtual void setFreeRotation(std::optional<bool> value) { freeRotation_ = value; }
    virtual std::optional<Location> iconLocation() const { return iconLocation_; }
    virtual void setIconLocation(std::optional<Location> value) { iconLocation_ = value; }
    virtual std::optional<float> iconRotation() const { return iconRotation_; }
    virtual void setIconRotation(std::optional<float> value) { iconRotation_ = value; }
    virtual float iconSize() const { return iconSize_; }
    virtual void setIconSize(float value) { iconSize_ = value; }
    // Never filled from a row.
    virtual std::string iconId() const { return iconId_; }
    virtual void setIconId(std::string value) { iconId_ = std::move(value); }
    virtual std::optional<Location> textLocation() const { return textLocation_; }
    virtual void setTextLocation(std::optional<Location> value) { textLocation_ = value; }
    virtual float textRotation() const { return textRotation_; }
    virtual void setTextRotation(float value) { textRotation_ = value; }
    // Default map-icon styles keyed by icon id.
    virtual MapIcons mapIcons() const { return mapIcons_; }
    virtual void setMapIcons(MapIcons value) { mapIcons_ = std::move(value); }

  protected:
    // Written in place by the property's `addDefaultIconStyle`.
    MapIcons mapIcons_;

  private:
    int64_t propertyId_ = -1;
    int64_t buildingId_ = -1;
    int64_t floorId_ = -1;
    int64_t entityId_ = -1;
    std::optional<std::string> imageBaseUrl_;
    std::string syncId_;
    std::optional<std::string> longName_;
    std::optional<std::string> shortName_;
    std::optional<std::string> descriptionText_;
    std::optional<std::string> website_;
    std::optional<std::string> phoneNumber_;
    std::vector<std::string> keywords_;
    std::optional<std::string> categoryName_;
    std::vector<CMSCategoryInfo> subCategories_;
    std::vector<std::string> subCategoryNames_;
    std::optional<std::string> iconImage_;
    std::optional<bool> useIcon_;
    std::optional<bool> useText_;
    std::optional<bool> freeRotation_;
    std::optional<Location> iconLocation_;
    std::optional<float> iconRotation_;
    float iconSize_ = 5.0f;
    std::string iconId_;
    std::optional<Location> textLocation_;
    float textRotation_ = 0;
};

// A store record built over a stored store: ids, sync id and image base from the row; names, category
// name, icon and label style from the first current-language row (none of them without one: `iconSize`
// then stays 5.0 and `textRotation` 0); sub-category names from the current-language rows.
class StoreInfo : public EntityInfo {
  public:
    // Builds the record from `storeDO`, keeping a weak reference; a null row gives a bare record.
    explicit StoreInfo(std::shared_ptr<const StoreDO> storeDO);
    ~StoreInfo() override = default;

    // The row the record was built from; null once the content store has let go of it.
    virtual std::shared_ptr<const StoreDO> storeDO() const { return storeDO_.lock(); }
    virtual void setStoreDO(std::weak_ptr<const StoreDO> value) { storeDO_ = std::move(value); }

  private:
    std::weak_ptr<const StoreDO> storeDO_;
};

// A building record built over a stored building: ids, sync id and image base from the row; names,
// texts and free rotation from the first current-language row only; one floor per level. Its stores are
// added by the host; the constructor reads none.
class BuildingInfo : public EntityInfo {
  public:
    using StoreMap = std::map<int64_t, std::shared_ptr<StoreInfo>>;
    using FloorInfoMap = std::map<int64_t, CMSFloorInfo>;

    // Builds the record from `buildingDO`, floors included, keeping a weak reference; a null row gives a
    // bare record. A level's floor takes its names from its current-language row, else its "en" row,
    // else "" (also for a level without language rows).
    explicit BuildingInfo(std::shared_ptr<const BuildingDO> buildingDO);
    ~BuildingInfo() override = default;

    // The row the record was built from; null once the content store has let go of it.
    virtual std::shared_ptr<const BuildingDO> buildingDO() const { return buildingDO_.lock(); }
    virtual void setBuildingDO(std::weak_ptr<const BuildingDO> value) { buildingDO_ = std::move(value); }

    // The stores added so far, keyed by entity id.
    virtual StoreMap storeEntities() const { return entityDOMap_; }
    // Stores `storeInfo` under its entity id, replacing a store of that id; null is ignored.
    virtual void addStoreDOInfo(std::shared_ptr<StoreInfo> storeInfo);
    // `addStoreDOInfo` for each store in order, so of two stores with one entity id the later stays.
    virtual void addStores(const std::vector<std::shared_ptr<StoreInfo>>& stores);

    virtual FloorInfoMap floorInfoMap() const { return floorInfoMap_; }
    virtual void setFloorInfoMap(FloorInfoMap value) { floorInfoMap_ = std::move(value); }
    // Logs "Added floor <floorId> - <longName> to <buildingId>" at debug level, then stores the floor
    // under its floor id, replacing a floor of that id.
    virtual void addFloorInfo(const CMSFloorInfo& floorInfo);
    // The floor stored under `floorId`; absent when there is none.
    virtual std::optional<CMSFloorInfo> getFloorInfo(int64_t floorId) const;

  private:
    std::weak_ptr<const BuildingDO> buildingDO_;
    StoreMap entityDOMap_;
    FloorInfoMap floorInfoMap_;
};

// A property record built over a stored property: ids, sync id and image base from the row; long name,
// short name and icon image from the first language row whatever its language; default map icons; one
// building record per stored building, in the row's order; cover images in the current language only.
// Categories and the category tree are left to the host.
class PropertyInfo : public EntityInfo {
  public:
    using Categories = std::map<std::string, std::shared_ptr<CMSCategory>>;
    using Buildings = std::vector<std::shared_ptr<BuildingInfo>>;
    using Periods = std::vector<std::shared_ptr<VLDailyBusinessHour>>;

    // Builds the record from `propertyDO`, keeping a weak reference; a null row gives a bare record. The
    // building records refer to their rows inside `propertyDO`, so their references expire with it.
    explicit PropertyInfo(std::shared_ptr<const PropertyDO> propertyDO);
    ~PropertyInfo() override = default;

    // The row the record was built from; null once the content store has let go of it.
    virtual std::shared_ptr<const PropertyDO> propertyDO() const { return propertyDO_.lock(); }
    virtual void setPropertyDO(std::weak_ptr<const PropertyDO> value) { propertyDO_ = std::move(value); }

    virtual Categories categories() const { return categories_; }
    virtual void setCategories(Categories value) { categories_ = std::move(value); }
    // Null unless the host sets one.
    virtual std::shared_ptr<CMSCategoryTree> categoryTree() const { return categoryTree_; }
    virtual void setCategoryTree(std::shared_ptr<CMSCategoryTree> value) { categoryTree_ = std::move(value); }
    // Image ids of the property's cover images in the current content language.
    virtual std::vector<std::string> coverImages() const { return coverImages_; }
    virtual void setCoverImages(std::vector<std::string> value) { coverImages_ = std::move(value); }
    virtual Buildings buildings() const { return buildings_; }
    virtual void setBuildings(Buildings value) { buildings_ = std::move(value); }

    // The row's opening periods, as new period objects on every call (in the row's order, all-day never
    // set). Empty once the row is gone, since the record keeps no copy of them.
    virtual Periods dailyHours() const;
    // Stores `mapIcon` in `mapIcons` under its icon id, replacing a style of that id; null is ignored.
    virtual void addDefaultIconStyle(std::shared_ptr<CMSDefaultIconStyle> mapIcon);

  private:
    std::weak_ptr<const PropertyDO> propertyDO_;
    Categories categories_;
    std::shared_ptr<CMSCategoryTree> categoryTree_;
    std::vector<std::string> coverImages_;
    Buildings buildings_;
};

}  // namespace Velnora::CMS
