#include "sdk/search/VLSearchEntitiesExtension.h"

#include "sdk/content/ContentSearchEntities.h"

namespace Velnora {

namespace {

using Entities = std::vector<std::shared_ptr<VelnoraSearchEntity>>;

// The content's places of `list`; empty when it is not a content list.
template <typename List, typename Base>
Entities placesOf(const std::shared_ptr<Base>& list) {
    const auto content = std::dynamic_pointer_cast<List>(list);
    return content ? content->searchEntities() : Entities();
}

VLSearchEntitiesExtension::SearchEntities wrapped(const Entities& places) {
    VLSearchEntitiesExtension::SearchEntities entities;
    for (const auto& place : places) {
        if (auto entity = VLSearchEntity::initWithSearchEntity(place)) entities.push_back(std::move(entity));
    }
    return entities;
}

std::shared_ptr<VLSearchEntity> withEntityId(const Entities& places, int64_t entityId) {
    for (const auto& place : places) {
        if (place && place->entityId() == entityId) return VLSearchEntity::initWithSearchEntity(place);
    }
    return nullptr;
}

}  // namespace

VLSearchEntitiesExtension::SearchEntities VLSearchEntitiesExtension::searchEntities(
    const VLPropertySearchEntities& self) {
    return wrapped(placesOf<ContentPropertySearchEntities>(self.propertySearchEntities()));
}

VLSearchEntitiesExtension::SearchEntities VLSearchEntitiesExtension::searchEntities(
    const VLBuildingSearchEntities& self) {
    return wrapped(placesOf<ContentBuildingSearchEntities>(self.buildingSearchEntities()));
}

std::shared_ptr<VLSearchEntity> VLSearchEntitiesExtension::searchEntityWithEntityId(
    const VLPropertySearchEntities& self, int64_t entityId) {
    return withEntityId(placesOf<ContentPropertySearchEntities>(self.propertySearchEntities()), entityId);
}

std::shared_ptr<VLSearchEntity> VLSearchEntitiesExtension::searchEntityWithEntityId(
    const VLBuildingSearchEntities& self, int64_t entityId) {
    return withEntityId(placesOf<ContentBuildingSearchEntities>(self.buildingSearchEntities()), entityId);
}

}  // namespace Velnora
