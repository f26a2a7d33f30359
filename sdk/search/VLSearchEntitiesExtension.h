#pragma once

// The SDK's readings of the bridge's lists of a property's or a building's search entities: the list's
// places as search entities, one of them by entity id, and the entities grouped by name, optionally only
// those a list of home-screen targets names; and the content lists' own groups of places by name. Each
// call reads the list the bridge object holds (the property's is fetched on first use) and makes new
// search entities; any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bridge/data/VLBuildingSearchEntities.h"
#include "bridge/data/VLPropertySearchEntities.h"
#include "bridge/data/VLSearchEntity.h"
#include "sdk/search/HomeEntity.h"
#include "sdk/search/SearchEntity.h"

namespace Velnora {

class VLSearchEntitiesExtension {
  public:
    using SearchEntities = std::vector<std::shared_ptr<VLSearchEntity>>;
    using Groups = std::vector<std::shared_ptr<SearchEntity>>;
    using HomeEntities = std::vector<HomeEntity>;

    // A new search entity for each place of the list, in the list's order; empty without a content list.
    static SearchEntities searchEntities(const VLPropertySearchEntities& self);
    static SearchEntities searchEntities(const VLBuildingSearchEntities& self);
    // A new search entity for the list's place of entity id `entityId`; null when there is none.
    static std::shared_ptr<VLSearchEntity> searchEntity(const VLPropertySearchEntities& self,
                                                        int64_t entityId);
    static std::shared_ptr<VLSearchEntity> searchEntity(const VLBuildingSearchEntities& self,
                                                        int64_t entityId);

    // The list's search entities grouped by content name (exact, case-sensitive), one group per name in
    // the order the names first occur, members in list order. With `matching`, only the entities that
    // one of its home entities names are grouped: its property, building, entity (content entity id)
    // and floor ids must all equal the entity's, an absent id standing for -1 (not for any). A property
    // list's groups are of level 1 with the list's property id and the building id of their first
    // member; a building list's are of level 2 with the list's property and building ids.
    static Groups searchEntitiesGrouped(const VLPropertySearchEntities& self,
                                        const std::optional<HomeEntities>& matching = std::nullopt);
    static Groups searchEntitiesGrouped(const VLBuildingSearchEntities& self,
                                        const std::optional<HomeEntities>& matching = std::nullopt);

    // The content's places of a content list grouped by their records' long names, one group per name of
    // which the bridge could make at least one search entity, in the order names first occur. A
    // property's groups are of level 1 with the content's property id and the building id of their first
    // member (none for a negative property id); a building's are of level 2 with the building content's
    // property and building ids. Empty when the content is not loaded. Debug lines only.
    static Groups getSearchEntityGroups(const PropertySearchEntities& list);
    static Groups getSearchEntityGroups(const BuildingSearchEntities& list);
};

}  // namespace Velnora
