#include "sdk/content/ContentSearchEntity.h"

#include <algorithm>

namespace Velnora {

ContentSearchEntity::ContentSearchEntity(int64_t mapDataType, Ids ids, std::optional<std::string> name,
                                         std::vector<std::shared_ptr<CMSEntityInfo>> entities)
    : ContentSearchEntity(mapDataType, ids, Labels{std::move(name), std::nullopt, std::nullopt}, std::move(entities)) {}

ContentSearchEntity::ContentSearchEntity(int64_t mapDataType, Ids ids, Labels labels,
                                         std::vector<std::shared_ptr<CMSEntityInfo>> entities)
    : mapDataType_(mapDataType), ids_(ids), labels_(std::move(labels)), entities_([&entities] {
          std::erase(entities, nullptr);
          return std::move(entities);
      }()) {}

std::shared_ptr<VelnoraSearchEntity> ContentSearchEntity::copy() const {
    switch (mapDataType_) {
        case 1:
            return std::make_shared<PropertySearchEntity>(ids_);
        case 2:
            return std::make_shared<BuildingSearchEntity>(ids_);
        default:
            return std::make_shared<ContentSearchEntity>(0, Ids{.floorId = ids_.floorId});
    }
}

}  // namespace Velnora
