/*
 * Turns lists of places into search entities and gathers these into groups by name. There are two
 * routes: searchEntitiesGrouped starts from the entities of a bridge list and reads their names
 * through the attached content records, while getSearchEntityGroups starts from the content
 * records and asks the bridge for an entity for each. Both keep a map from name to index in the
 * result, so groups stand in first-seen order, and both open a group only together with its first
 * member, so members.front() exists for every group. Content records are attached in batches to
 * spare a lookup per entity.
 */
#include "sdk/search/VLSearchEntitiesExtension.h"

#include <algorithm>
#include <cinttypes>
#include <map>
#include <string>
#include <utility>

#include "sdk/content/CMSManager.h"
#include "sdk/content/ContentSearchEntities.h"
#include "sdk/search/VLSearchEntityExtension.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

// A macro rather than a function, so that __LINE__ gives the line of the logging call.
#define VL_LIST_DEBUG(function, ...) \
    VLPrint::p(VLPrint::Level::debug, __FILE__, function, __LINE__, __VA_ARGS__)

// The list's search entities, each carrying its content record.
VLSearchEntitiesExtension::SearchEntities withRecords(VLSearchEntitiesExtension::SearchEntities entities) {
    // Writes into the entities the pointers share, not into the vector. Name and id reads that
    // follow find the record in the entity instead of looking it up one by one.
    VLSearchEntityExtension::attachEntityInfos(entities);
    return entities;
}

// Groups of `records` by long name, in the order the names first occur, each with the search entities
// `make(record)` that the bridge could make; a name none of whose entities could be made gives no group.
template <typename Record, typename Make>
std::vector<std::pair<std::string, VLSearchEntitiesExtension::SearchEntities>> groupedByLongName(
    const std::vector<std::shared_ptr<Record>>& records, Make make) {
    std::vector<std::pair<std::string, VLSearchEntitiesExtension::SearchEntities>> groups;
    std::map<std::string, size_t> indexOfName;
    for (const auto& record : records) {
        if (!record) continue;
        auto entity = make(*record);
        // Tested before the name is entered, so a record without an entity cannot open an empty
        // group.
        if (!entity) continue;
        std::string name = record->longName();
        // The key is a copy of the name, which is why the name can be moved into the new group
        // afterwards. Records named Cafe, Bank, Cafe give group 0 with two members and group 1
        // with one.
        const auto [at, added] = indexOfName.try_emplace(name, groups.size());
        if (added) groups.emplace_back(std::move(name), VLSearchEntitiesExtension::SearchEntities{});
        groups[at->second].second.push_back(std::move(entity));
    }
    // Done after the pass, since the grouping takes its names from the records and does not need
    // them attached.
    for (auto& [name, members] : groups) VLSearchEntityExtension::attachEntityInfos(members);
    return groups;
}

// Absent ids do not act as wildcards: a home with property 5 and entity 20 alone matches an entity
// whose building and floor ids are both -1, not entity 20 on floor 3. An entity without a content
// record has the identifier -1, so only a home with an absent or -1 entity id can name it.
bool names(const HomeEntity& home, const VLSearchEntity& entity) {
    return home.propertyId.value_or(-1) == entity.propertyId() &&
           home.buildingId.value_or(-1) == entity.buildingId() &&
           home.entityId.value_or(-1) == VLSearchEntityExtension::entityIdentifier(entity) &&
           home.floorId.value_or(-1) == entity.floorId();
}

// A group on its way to becoming a SearchEntity; byName makes one only when it has a member to put
// in.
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
        // An empty list is not the same as no list: none_of over no homes is true, so every entity
        // is skipped and no group results, whereas nullopt lets all through.
        if (matching && std::none_of(matching->begin(), matching->end(),
                                     [&entity](const HomeEntity& home) { return names(home, *entity); })) {
            continue;
        }
        // Entities without a content record read as "", so they end up together in one group with
        // an empty name.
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
    const auto list = self.propertySearchEntities();
    return list ? withRecords(list->getSearchEntities()) : SearchEntities{};
}

VLSearchEntitiesExtension::SearchEntities VLSearchEntitiesExtension::searchEntities(
    const VLBuildingSearchEntities& self) {
    const auto& list = self.buildingSearchEntities();
    return list ? withRecords(list->getSearchEntities()) : SearchEntities{};
}

// Hands the entity on without attaching its content record, unlike searchEntities;
// VLSearchEntityExtension::entityInfo looks the record up when it is first read.
std::shared_ptr<VLSearchEntity> VLSearchEntitiesExtension::searchEntity(const VLPropertySearchEntities& self,
                                                                        int64_t entityId) {
    const auto list = self.propertySearchEntities();
    return list ? list->getEntity(entityId) : nullptr;
}

std::shared_ptr<VLSearchEntity> VLSearchEntitiesExtension::searchEntity(const VLBuildingSearchEntities& self,
                                                                        int64_t entityId) {
    const auto& list = self.buildingSearchEntities();
    return list ? list->getEntity(entityId) : nullptr;
}

VLSearchEntitiesExtension::Groups VLSearchEntitiesExtension::getSearchEntityGroups(
    const PropertySearchEntities& list) {
    static constexpr char kFunction[] = "getSearchEntityGroups()";
    const int64_t propertyId = list.getPropertyId();
    VL_LIST_DEBUG(kFunction, "Fetching property search entities for %" PRId64, propertyId);
    // Leaves before the content manager is asked, as a negative id stands for no property.
    if (propertyId < 0) return {};
    const auto property = CMSManager::shared()->getPropertyInfo(propertyId);
    if (!property || !mapDataHeld(kFunction, property->propertyId(), -1)) return {};
    // The content's own id goes both to the bridge and into the groups, so the entities and their
    // group carry the same property id even if the list was asked under another.
    const int64_t contentPropertyId = property->propertyId();
    Groups groups;
    for (auto& [name, members] :
         groupedByLongName(property->allEntities(), [&](const CMSBuildingInfo& record) {
             return VLSearchEntity::initWithPropertyId_searchEntityId(contentPropertyId, record.entityId());
         })) {
        // Members of one name may lie in different buildings, and the first one speaks for the
        // group: buildings 7, 9, 7 give 7.
        const int64_t buildingId = members.front()->buildingId();
        groups.push_back(std::make_shared<SearchEntity>(std::move(name), VLDataType::property,
                                                        contentPropertyId, buildingId, std::move(members)));
    }
    VL_LIST_DEBUG(kFunction, "Fetching property search entity groups for %" PRId64 ". Found %zu", propertyId,
                  groups.size());
    return groups;
}

VLSearchEntitiesExtension::Groups VLSearchEntitiesExtension::getSearchEntityGroups(
    const BuildingSearchEntities& list) {
    static constexpr char kFunction[] = "getSearchEntityGroups()";
    VL_LIST_DEBUG(kFunction, "Fetching building search entities for %" PRId64, list.getBuildingId());
    const auto building =
        CMSManager::shared()->getBuildingInfo(list.getPropertyId(), list.getBuildingId(), std::nullopt);
    if (!building || !mapDataHeld(kFunction, -1, building->buildingId())) return {};
    // Filled from a map keyed by entity id, so stores arrive in ascending id and that order
    // carries over to the groups and their members.
    std::vector<std::shared_ptr<CMSStoreInfo>> stores;
    for (const auto& [id, store] : *building->entityMapSnapshot()) stores.push_back(store);
    Groups groups;
    for (auto& [name, members] : groupedByLongName(stores, [&](const CMSStoreInfo& store) {
             return VLSearchEntity::initWithBuildingId_searchEntityId(store.buildingId(), store.entityId());
         })) {
        groups.push_back(std::make_shared<SearchEntity>(std::move(name), VLDataType::building,
                                                        building->propertyId(), building->buildingId(),
                                                        std::move(members)));
    }
    VL_LIST_DEBUG(kFunction, "Fetching building search entities for %" PRId64 ". Found %zu",
                  list.getBuildingId(), groups.size());
    return groups;
}

VLSearchEntitiesExtension::Groups VLSearchEntitiesExtension::searchEntitiesGrouped(
    const VLPropertySearchEntities& self, const std::optional<HomeEntities>& matching) {
    Groups groups;
    // searchEntities attaches the records before byName reads names and content ids from them. The
    // loop keeps the temporary groups alive to its end, so names and members can be moved out of
    // them.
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
        // Needs no look at the first member, since the whole list belongs to one building.
        groups.push_back(std::make_shared<SearchEntity>(
            std::move(name), VLDataType::building, self.propertyId(), self.buildingId(), std::move(members)));
    }
    return groups;
}

}  // namespace Velnora
