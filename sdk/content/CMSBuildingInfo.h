#pragma once

// The content of one building: a content record (CMSEntityInfo) with the building's floors, keyed by
// floor id, and its stores, keyed by entity id. Both maps are guarded by the record's own lock, so they
// may be read and added to from any thread. Readers get copies, one store by id, or a shared snapshot of
// the stores that never changes (made once after the stores last changed, so the lists made from the
// stores at every search do not copy the map each time).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "engine/utils/tools/Mutex.h"
#include "sdk/content/CMSEntityInfo.h"
#include "sdk/content/CMSFloorInfo.h"
#include "sdk/content/CMSStoreInfo.h"
#include "sdk/persistence/BuildingDO.h"

namespace Velnora {

struct ContentLanguages;

class CMSBuildingInfo : public CMSEntityInfo {
  public:
    CMSBuildingInfo(int64_t entityId, int64_t propertyId, int64_t buildingId, int64_t floorId)
        : CMSEntityInfo(entityId, propertyId, buildingId, floorId) {}
    // A building read from its stored row, floors included, in the content language with "en" as the
    // fallback (each field's rule is in the .cpp). Never fails; the floors are complete on return.
    explicit CMSBuildingInfo(const BuildingDO& buildingDO);
    // The same with the languages of a build that reads many rows.
    CMSBuildingInfo(const BuildingDO& buildingDO, const ContentLanguages& languages);
    ~CMSBuildingInfo() override = default;

    // Stores `floorInfo` under its floor id, replacing a floor stored under that id.
    void addFloorInfo(const CMSFloorInfo& floorInfo);
    // A copy of the floor stored under `floorId`; absent when there is none.
    std::optional<CMSFloorInfo> getFloorInfo(int64_t floorId) const;
    std::map<int64_t, CMSFloorInfo> floorInfoMap() const;

    // Stores `storeInfo` under its entity id, replacing a store stored under that id; null is ignored.
    void addStoreInfo(std::shared_ptr<CMSStoreInfo> storeInfo);
    // The store stored under `entityId`; null when there is none.
    std::shared_ptr<CMSStoreInfo> getStoreInfo(int64_t entityId) const;
    // The stores by entity id, in ascending id order.
    std::map<int64_t, std::shared_ptr<CMSStoreInfo>> entityMap() const;
    // The same stores as a snapshot shared with other readers: it never changes, a store added later is
    // in the snapshot a later call gives. Never null.
    std::shared_ptr<const std::map<int64_t, std::shared_ptr<CMSStoreInfo>>> entityMapSnapshot() const;

  private:
    using StoreMap = std::map<int64_t, std::shared_ptr<CMSStoreInfo>>;

    // The fields read from the building's language rows.
    void fillLanguageFields(const BuildingDO& buildingDO, const ContentLanguages& languages);
    // The floors of the levels that have names in one of the two languages.
    void fillFloors(const BuildingDO& buildingDO, const ContentLanguages& languages);

    // `mapsMutex_` guards the members below it.
    mutable VelnoraCpp::Mutex mapsMutex_;
    std::map<int64_t, CMSFloorInfo> floorInfoMap_ VL_GUARDED_BY(mapsMutex_);
    StoreMap entityMap_ VL_GUARDED_BY(mapsMutex_);
    // A copy of `entityMap_` handed to readers; null after a store is added until a reader asks again.
    mutable std::shared_ptr<const StoreMap> entitySnapshot_ VL_GUARDED_BY(mapsMutex_);
    // The store after the last one `getStoreInfo` found, tried first: lists ask for their stores in
    // ascending id order. Stores are never removed, so the position stays valid.
    mutable StoreMap::const_iterator nextStore_ VL_GUARDED_BY(mapsMutex_) = entityMap_.end();
};

}  // namespace Velnora
