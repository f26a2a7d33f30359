/*
 * Turns home-screen targets into explore tiles in two passes. The first splits the targets by
 * property and collects the matching named entity groups of the property and its buildings,
 * wrapping each group in a provisional tile. The second regroups those tiles by group name and
 * then by building name, and builds new tiles from them. The passes share no state, so
 * `getGroupExplores` can also arrange tiles made elsewhere.
 */
#include "sdk/search/Explore.h"

#include <algorithm>
#include <cinttypes>
#include <utility>

#include "bridge/data/VLBuildingData.h"
#include "bridge/data/VLPropertyData.h"
#include "sdk/objects/BuildingInfo.h"
#include "sdk/objects/PropertyInfo.h"
#include "sdk/search/VLSearchEntitiesExtension.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

#define VL_EXPLORE_DEBUG(...) \
    VLPrint::p(VLPrint::Level::debug, __FILE__, "fetchEntities(_:_:)", __LINE__, __VA_ARGS__)

// Items keyed by `key(item)`, keys in the order they first occur, items in input order.
template <typename Item, typename Key>
std::vector<std::pair<std::string, std::vector<Item>>> inFirstOrder(const std::vector<Item>& items, Key key) {
    std::vector<std::pair<std::string, std::vector<Item>>> groups;
    // Maps a key to its position in `groups`, which keeps first-seen order while lookups stay
    // logarithmic: keys b, a, b give groups b (items 1 and 3) and a (item 2).
    std::map<std::string, size_t> indexOf;
    for (const auto& item : items) {
        std::string name = key(item);
        // `name` is passed as an lvalue, so the map copies it and the next line may still move it.
        // The size is read before the append, which makes it the index of the group about to be
        // added.
        const auto [at, added] = indexOf.try_emplace(name, groups.size());
        if (added) groups.emplace_back(std::move(name), std::vector<Item>{});
        groups[at->second].second.push_back(item);
    }
    return groups;
}

// Joins the members in card order and keeps duplicates. Cards and their groups must be non-null,
// as nothing is checked here.
SearchEntity::Entities membersOf(const Explore::Explores& cards) {
    SearchEntity::Entities members;
    for (const auto& card : cards) {
        const auto& entities = card->searchEntityGroup()->entities();
        members.insert(members.end(), entities.begin(), entities.end());
    }
    return members;
}

}  // namespace

Explore::Explore(std::shared_ptr<SearchEntity> searchEntityGroup, bool isGrouping)
    : Explore(std::move(searchEntityGroup), "", "", "", "", isGrouping) {}

Explore::Explore(std::shared_ptr<SearchEntity> searchEntityGroup, std::string distance,
                 std::string estimatedTime, std::string description, std::string imageName, bool isGrouping)
    : searchEntityGroup_(std::move(searchEntityGroup)),
      distance_(std::move(distance)),
      estimatedTime_(std::move(estimatedTime)),
      description_(std::move(description)),
      isGrouping_(isGrouping),
      imageName_(std::move(imageName)) {}

std::map<std::string, Explore::Explores> Explore::combineExplores(const std::vector<HomeEntity>& entities) {
    // The ordered map makes properties run by ascending id, whatever the order of the targets;
    // within a property the targets keep their order.
    std::map<int64_t, std::vector<HomeEntity>> byProperty;
    for (const auto& entity : entities) {
        if (entity.propertyId) byProperty[*entity.propertyId].push_back(entity);
    }
    Explores cards;
    for (const auto& [propertyId, targets] : byProperty) {
        for (auto& group : fetchEntities(propertyId, targets))
            cards.push_back(std::make_shared<Explore>(group));
    }
    if (cards.empty()) return {};
    return getGroupExplores(cards);
}

Explore::Groups Explore::fetchEntities(int64_t propertyId, const std::vector<HomeEntity>& homeEntities) {
    const auto property = PropertyInfo::make(propertyId);
    if (!property) return {};
    const auto propertyData = VLPropertyData::initWithPropertyId(propertyId);
    if (!propertyData) return {};
    Groups groups;
    if (const auto list = propertyData->searchEntities()) {
        for (auto& group : VLSearchEntitiesExtension::searchEntitiesGrouped(*list, homeEntities))
            groups.push_back(std::move(group));
    }
    for (const auto& building : property->getBuildingInfos()) {
        if (!building) continue;
        const auto buildingData = VLBuildingData::initWithBuildingId(building->getBuildingId());
        const auto list = buildingData ? buildingData->searchEntities() : nullptr;
        if (!list) continue;
        auto found = VLSearchEntitiesExtension::searchEntitiesGrouped(*list, homeEntities);
        VL_EXPLORE_DEBUG("Found %zu for building %" PRId64, found.size(), building->getBuildingId());
        for (auto& group : found) groups.push_back(std::move(group));
    }
    // Counted before the erase, since the debug line reports how many groups are about to be
    // dropped.
    const auto unnamed = std::count_if(groups.begin(), groups.end(),
                                       [](const auto& group) { return group->groupName().empty(); });
    VL_EXPLORE_DEBUG("Empties : %td", unnamed);
    std::erase_if(groups, [](const auto& group) { return group->groupName().empty(); });
    return groups;
}

std::map<std::string, Explore::Explores> Explore::getGroupExplores(const Explores& combinedExplores) {
    std::map<std::string, Explores> result;
    Explores cards;
    for (const auto& card : combinedExplores) {
        // The steps below dereference the card and its group unchecked, so nulls have to be
        // dropped here.
        if (card && card->searchEntityGroup()) cards.push_back(card);
    }
    for (const auto& [name, named] :
         inFirstOrder(cards, [](const auto& card) { return card->searchEntityGroup()->groupName(); })) {
        const auto byBuilding =
            inFirstOrder(named, [](const auto& card) { return card->searchEntityGroup()->buildingName(); });
        const bool severalBuildings = byBuilding.size() > 1;
        Explores made;
        for (const auto& [buildingName, sub] : byBuilding) {
            const auto& first = sub.front()->searchEntityGroup();
            // With "Cafe" in buildings "North" and "South" the tiles are called "North" and
            // "South"; with "Cafe" in "North" alone the single tile is called "Cafe".
            std::string groupName = severalBuildings ? buildingName : name;
            if (groupName.empty()) groupName = name;
            // The new tile starts with empty display texts; those of the incoming cards are not
            // carried over. Cards are joined by building name, so two buildings sharing a name
            // become one tile that bears the ids of the first.
            made.push_back(std::make_shared<Explore>(
                std::make_shared<SearchEntity>(std::move(groupName), first->mapDataType(),
                                               first->propertyId(), first->buildingId(), membersOf(sub))));
        }
        // Must come before the combining tile is made, which takes its data type and property from
        // the front tile and has to stay ahead of the sorted ones.
        std::stable_sort(made.begin(), made.end(), [](const auto& a, const auto& b) {
            return a->searchEntityGroup()->groupName() < b->searchEntityGroup()->groupName();
        });
        if (made.size() > 1) {
            const auto& first = made.front()->searchEntityGroup();
            // Members are gathered before the insertion below, so they are counted once: tiles
            // with 2 and 3 members give a combining tile with 5.
            auto combining = std::make_shared<Explore>(
                std::make_shared<SearchEntity>(name, first->mapDataType(), first->propertyId(), -1,
                                               membersOf(made)),
                true);
            made.insert(made.begin(), std::move(combining));
        }
        result[name] = std::move(made);
    }
    return result;
}

}  // namespace Velnora
