#pragma once

// The content of one property (venue): a content record (CMSEntityInfo) with its address, categories and
// category tree, and its buildings' content, keyed both by building id and by the building's entity id
// (the two maps hold the same records). The property's own fields are guarded by the record's own lock,
// so they may be read and changed from any thread; readers get copies (the records inside are shared).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/utils/tools/Mutex.h"
#include "sdk/content/CMSBuildingInfo.h"
#include "sdk/content/CMSCategory.h"
#include "sdk/content/CMSCategoryTree.h"
#include "sdk/content/CMSDefaultIconStyle.h"
#include "sdk/content/CMSEntityInfo.h"
#include "sdk/persistence/PropertyDO.h"

namespace Velnora {

class CMSPropertyInfo : public CMSEntityInfo {
  public:
    using Categories = std::map<std::string, std::shared_ptr<CMSCategory>>;
    using Buildings = std::map<int64_t, std::shared_ptr<CMSBuildingInfo>>;

    // The content of property `propertyId`; the property is its own entity, with no building or floor.
    // The address fields start as "", the maps empty, the language code "en".
    CMSPropertyInfo(int64_t entityId, int64_t propertyId, int64_t buildingId = -1, int64_t floorId = -1)
        : CMSEntityInfo(entityId, propertyId, buildingId, floorId) {}
    // A property read from its stored row, with its default map icons and the records of its buildings,
    // in the content language with "en" as the fallback (each field's rule is in the .cpp). Never fails.
    explicit CMSPropertyInfo(const PropertyDO& propertyDO);
    ~CMSPropertyInfo() override = default;

    // The address lines; "" when the content gives none.
    std::optional<std::string> addressStreet() const { return read(addressStreet_); }
    void setAddressStreet(std::optional<std::string> value) { write(addressStreet_, std::move(value)); }
    std::optional<std::string> addressCity() const { return read(addressCity_); }
    void setAddressCity(std::optional<std::string> value) { write(addressCity_, std::move(value)); }
    std::optional<std::string> addressProvince() const { return read(addressProvince_); }
    void setAddressProvince(std::optional<std::string> value) { write(addressProvince_, std::move(value)); }
    std::optional<std::string> addressPostal() const { return read(addressPostal_); }
    void setAddressPostal(std::optional<std::string> value) { write(addressPostal_, std::move(value)); }
    std::optional<std::string> addressCountry() const { return read(addressCountry_); }
    void setAddressCountry(std::optional<std::string> value) { write(addressCountry_, std::move(value)); }

    // The property's category tree, as the content manager last handed it; null before.
    std::shared_ptr<CMSCategoryTree> categoryTree() const;
    void setCategoryTree(std::shared_ptr<CMSCategoryTree> tree);
    // The property's categories keyed by category uid, as the content manager fills them.
    Categories categories() const { return read(categories_); }
    void setCategories(Categories value) { write(categories_, std::move(value)); }

    // Stores `buildingInfo` under its building id and under its entity id, replacing what those keys
    // held; null is ignored.
    void addBuildingInfo(std::shared_ptr<CMSBuildingInfo> buildingInfo);
    // The building stored under `buildingId`, or null.
    std::shared_ptr<CMSBuildingInfo> getBuildingInfo(int64_t buildingId) const;
    // The buildings by building id, and by entity id, in ascending id order.
    Buildings buildingInfoMap() const;
    Buildings buildingEntityMap() const;
    void setBuildingInfoMap(Buildings value);
    void setBuildingEntityMap(Buildings value);
    // The buildings keyed by entity id, as a list in ascending entity id order.
    std::vector<std::shared_ptr<CMSBuildingInfo>> allEntities() const;

    // Stores `mapIcon` in `mapIcons` under its icon id, replacing a style with that id; null is ignored.
    void addDefaultIconStyle(std::shared_ptr<CMSDefaultIconStyle> mapIcon);

    // The record's language tag; "en" unless set.
    std::string languageCode() const { return read(languageCode_); }
    void setLanguageCode(std::string value) { write(languageCode_, std::move(value)); }

    // "id: <propertyId>\nname: <longName>".
    std::string description() const override;

  private:
    // `fieldsMutex_` (GuardedFields) guards the fields below, read and written whole.
    std::optional<std::string> addressStreet_ = "";
    std::optional<std::string> addressCity_ = "";
    std::optional<std::string> addressProvince_ = "";
    std::optional<std::string> addressPostal_ = "";
    std::optional<std::string> addressCountry_ = "";
    Categories categories_;
    std::string languageCode_ = "en";

    // `propertyMutex_` guards the members below it.
    mutable VelnoraCpp::Mutex propertyMutex_;
    std::shared_ptr<CMSCategoryTree> categoryTree_ VL_GUARDED_BY(propertyMutex_);
    Buildings buildingInfoMap_ VL_GUARDED_BY(propertyMutex_);
    Buildings buildingEntityMap_ VL_GUARDED_BY(propertyMutex_);
};

}  // namespace Velnora
