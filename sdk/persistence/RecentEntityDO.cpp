/*
 * Builds the log text of recent and favourite entries, with one shared helper writing the ids so
 * that both forms list them alike.
 */
#include "sdk/persistence/RecentEntityDO.h"

#include <string>

namespace Velnora {

namespace {

// An absent text and a stored text "nil" print the same.
std::string textOrNil(const std::optional<std::string>& text) { return text ? *text : "nil"; }

// The four parameters share one type, so swapped arguments compile unnoticed; here the entity
// comes before the floor, unlike in `ListedEntity`.
std::string idsText(int32_t propertyId, int32_t buildingId, int32_t entityId, int32_t floorId) {
    return "propertyId: " + std::to_string(propertyId) + ", buildingId: " + std::to_string(buildingId) +
           ", entityId: " + std::to_string(entityId) + ", floorId: " + std::to_string(floorId);
}

}  // namespace

std::string RecentEntityDO::description() const {
    return "RecentEntityDO(" + idsText(propertyId, buildingId, entityId, floorId) +
           ", englishName: " + textOrNil(englishName) + ", campaignId: " + textOrNil(campaignId) +
           ", isSearch: " + (isSearch ? "true" : "false") + ")";
}

std::string FavoriteEntityDO::description() const {
    return "FavoriteEntityDO(" + idsText(propertyId, buildingId, entityId, floorId) +
           ", englishName: " + textOrNil(englishName) + ")";
}

}  // namespace Velnora
