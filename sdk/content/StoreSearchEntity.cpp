#include "sdk/content/StoreSearchEntity.h"

#include <utility>

namespace Velnora {

std::shared_ptr<VLSearchEntity> StoreSearchEntity::make(const VelnoraCpp::BuildingEntities* entities,
                                                        int64_t propertyId, int64_t buildingId,
                                                        int64_t entityId,
                                                        std::shared_ptr<CMSEntityInfo> store) {
    // The ids BuildingSearchEntity::ofStore gives: the store's floor, none without a store.
    const ContentSearchEntity::Ids ids{propertyId, buildingId, store ? store->floorId() : -1, entityId};
    return std::make_shared<StoreSearchEntity>(Key(), ids, engineEntityOf(entities, entityId),
                                               std::move(store));
}

StoreSearchEntity::StoreSearchEntity(Key, ContentSearchEntity::Ids ids,
                                     std::shared_ptr<VelnoraCpp::Entity> entity,
                                     std::shared_ptr<CMSEntityInfo> store)
    // The base keeps the member's address only; the member is made next, taking the store last.
    : VLSearchEntity(content_, std::move(entity), store), content_(ids, std::move(store)) {}

std::shared_ptr<VelnoraSearchEntity> StoreSearchEntity::heldSearchEntity() const {
    // Every entity is made non-const by make, so its content search entity may be shared for writing.
    return std::shared_ptr<VelnoraSearchEntity>(shared_from_this(), content());
}

}  // namespace Velnora
