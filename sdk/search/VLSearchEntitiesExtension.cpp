#include "sdk/search/VLSearchEntitiesExtension.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "sdk/content/ContentSearchEntities.h"
#include "sdk/search/VLSearchEntityExtension.h"

namespace Velnora {

namespace {

using Entities = std::vector<std::shared_ptr<VelnoraSearchEntity>>;

const Entities kNoPlaces;

// The content's places of `list`, read in place (valid while `list` lives); none when it is not a
// content list.
template <typename List, typename Base>
const Entities& placesOf(const std::shared_ptr<Base>& list) {
    const auto* content = dynamic_cast<const List*>(list.get());
    return content != nullptr ? content->searchEntities() : kNoPlaces;
}

VLSearchEntitiesExtension::SearchEntities wrapped(const Entities& places) {
    VLSearchEntitiesExtension::SearchEntities entities;
    for (const auto& place : places) {
        if (auto entity = VLSearchEntity::initWithSearchEntity(place)) entities.push_back(std::move(entity));
    }
    VLSearchEntityExtension::attachEntityInfos(entities);
    return entities;
}

std::shared_ptr<VLSearchEntity> withEntityId(const Entities& places, int64_t entityId) {
    for (const auto& place : places) {
        if (place && place->entityId() == entityId) return VLSearchEntity::initWithSearchEntity(place);
    }
    return nullptr;
}

bool names(const HomeEntity& home, const VLSearchEntity& entity) {
    return home.propertyId.value_or(-1) == entity.propertyId() &&
           home.buildingId.value_or(-1) == entity.buildingId() &&
           home.entityId.value_or(-1) == VLSearchEntityExtension::entityIdentifier(entity) &&
           home.floorId.value_or(-1) == entity.floorId();
}

struct NamedMembers {
    std::string name;
    VLSearchEntitiesExtension::SearchEntities members;
};

// The entities that `matching` names (all without it), by content name in the order names first occur.
std::vector<NamedMembers> byName(const VLSearchEntitiesExtension::SearchEntities& entities,
                                 const std::optional<VLSearchEntitiesExtension::HomeEntities>& matching) {
    std::vector<NamedMembers> groups;
    std::map<std::string, size_t> indexOfName;
    for (const auto& entity : entities) {
        if (matching && std::none_of(matching->begin(), matching->end(),
                                     [&entity](const HomeEntity& home) { return names(home, *entity); })) {
            continue;
        }
        std::string name = VLSearchEntityExtension::entityName(*entity);
        const auto [at, added] = indexOfName.try_emplace(name, groups.size());
        if (added) groups.push_back({std::move(name), {}});
        groups[at->second].members.push_back(entity);
    }
    return groups;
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

std::shared_ptr<VLSearchEntity> VLSearchEntitiesExtension::searchEntity(const VLPropertySearchEntities& self,
                                                                        int64_t entityId) {
    return withEntityId(placesOf<ContentPropertySearchEntities>(self.propertySearchEntities()), entityId);
}

std::shared_ptr<VLSearchEntity> VLSearchEntitiesExtension::searchEntity(const VLBuildingSearchEntities& self,
                                                                        int64_t entityId) {
    return withEntityId(placesOf<ContentBuildingSearchEntities>(self.buildingSearchEntities()), entityId);
}

VLSearchEntitiesExtension::Groups VLSearchEntitiesExtension::searchEntitiesGrouped(
    const VLPropertySearchEntities& self, const std::optional<HomeEntities>& matching) {
    Groups groups;
    for (auto& [name, members] : byName(searchEntities(self), matching)) {
        const int64_t buildingId = members.front()->buildingId();
        groups.push_back(std::make_shared<SearchEntity>(std::move(name), VLDataType::property,
                                                        self.propertyId(), buildingId, std::move(members)));
    }
    return groups;
}

VLSearchEntitiesExtension::Groups VLSearchEntitiesExtension::searchEntitiesGrouped(
    const VLBuildingSearchEntities& self, const std::optional<HomeEntities>& matching) {
    Groups groups;
    for (auto& [name, members] : byName(searchEntities(self), matching)) {
        groups.push_back(std::make_shared<SearchEntity>(
            std::move(name), VLDataType::building, self.propertyId(), self.buildingId(), std::move(members)));
    }
    return groups;
}

}  // namespace Velnora
