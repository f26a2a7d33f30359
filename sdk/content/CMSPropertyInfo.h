#pragma once

// The content of one property (venue): a content record (CMSEntityInfo) with its city and country and its
// buildings' content, keyed both by building id and by the building's entity id. The building maps are
// guarded by the record's own lock, so they may be read and added to from any thread; readers get copies.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/utils/tools/Mutex.h"
#include "sdk/content/CMSBuildingInfo.h"
#include "sdk/content/CMSCategoryTree.h"
#include "sdk/content/CMSEntityInfo.h"

namespace Velnora {

class CMSPropertyInfo : public CMSEntityInfo {
  public:
    // The content of property `propertyId`; the property is its own entity, with no building or floor.
    CMSPropertyInfo(int64_t entityId, int64_t propertyId, int64_t buildingId = -1, int64_t floorId = -1)
        : CMSEntityInfo(entityId, propertyId, buildingId, floorId) {}
    ~CMSPropertyInfo() override = default;

    std::optional<std::string> addressCity() const;
    void setAddressCity(std::optional<std::string> value);
    std::optional<std::string> addressCountry() const;
    void setAddressCountry(std::optional<std::string> value);

    // The property's category tree, as the content manager last handed it; null before.
    std::shared_ptr<CMSCategoryTree> categoryTree() const;
    void setCategoryTree(std::shared_ptr<CMSCategoryTree> tree);

    // Stores `buildingInfo` under its building id and under its entity id, replacing what those keys
    // held; null is ignored.
    void addBuildingInfo(std::shared_ptr<CMSBuildingInfo> buildingInfo);
    // The building stored under `buildingId`, or null.
    std::shared_ptr<CMSBuildingInfo> getBuildingInfo(int64_t buildingId) const;
    // The buildings by building id, and by entity id, in ascending id order.
    std::map<int64_t, std::shared_ptr<CMSBuildingInfo>> buildingInfoMap() const;
    std::map<int64_t, std::shared_ptr<CMSBuildingInfo>> buildingEntityMap() const;

  private:
    // `propertyMutex_` guards the members below it.
    mutable VelnoraCpp::Mutex propertyMutex_;
    std::optional<std::string> addressCity_ VL_GUARDED_BY(propertyMutex_);
    std::optional<std::string> addressCountry_ VL_GUARDED_BY(propertyMutex_);
    std::shared_ptr<CMSCategoryTree> categoryTree_ VL_GUARDED_BY(propertyMutex_);
    std::map<int64_t, std::shared_ptr<CMSBuildingInfo>> buildingInfoMap_ VL_GUARDED_BY(propertyMutex_);
    std::map<int64_t, std::shared_ptr<CMSBuildingInfo>> buildingEntityMap_ VL_GUARDED_BY(propertyMutex_);
};

}  // namespace Velnora
