#pragma once

// A store of a building's content as the bridge's search entity, holding its content search entity
// (what BuildingSearchEntity::ofStore makes of the store) in the same allocation: a building's list makes
// one per store at every call, so each costs one allocation instead of two. It answers as a
// VLSearchEntity around that content search entity would; its content search entity, shared through
// searchEntity(), keeps the whole entity alive. Any thread, as VLSearchEntity.

#include <cstdint>
#include <memory>

#include "bridge/data/VLSearchEntity.h"
#include "sdk/content/ContentSearchEntity.h"

namespace VelnoraCpp {
class BuildingEntities;
}  // namespace VelnoraCpp

namespace Velnora {

class StoreSearchEntity final : public VLSearchEntity,
                                public std::enable_shared_from_this<StoreSearchEntity> {
    // Lets make, and only it, build an entity with std::make_shared.
    struct Key {
        explicit Key() = default;
    };

  public:
    // The search entity of the building's store `store` of entity id `entityId`: the content search entity
    // BuildingSearchEntity::ofStore(propertyId, buildingId, entityId, store) gives, joined to the entity of
    // that id in `entities` (none when null or without it), with `store` in its content entity slot.
    // Never null.
    static std::shared_ptr<VLSearchEntity> make(const VelnoraCpp::BuildingEntities* entities,
                                                int64_t propertyId, int64_t buildingId, int64_t entityId,
                                                std::shared_ptr<CMSEntityInfo> store);

    // For make (`Key` is its alone).
    StoreSearchEntity(Key, ContentSearchEntity::Ids ids, std::shared_ptr<VelnoraCpp::Entity> entity,
                      std::shared_ptr<CMSEntityInfo> store);

  private:
    std::shared_ptr<VelnoraSearchEntity> heldSearchEntity() const override;

    BuildingSearchEntity content_;
};

}  // namespace Velnora
