#pragma once

// The content's lists of search entities of one property and of one building. A property's list gives the
// search entity of each property-level content entity (its buildings and outdoor places, in ascending
// entity id order); a building's list gives the search entity of each store the building's content holds
// (in ascending entity id order). Nothing is kept: every call reads the content manager's records again
// and makes new search entities, each joined to the engine's map entity (a building's list makes them from
// the store records it reads, each carrying its record, where the bridge's look-ups would find the same
// records; otherwise through the bridge); without the map data in memory a list is empty (with one debug
// line). Immutable; any thread.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "bridge/support/VelnoraSearchEntity.h"

namespace Velnora {

// Whether the engine holds the map data the lists' search entities need: the building's display data for a
// building id of 0 or more, else the property's. Writes one debug line when it does not.
bool mapDataHeld(const char* function, int64_t propertyId, int64_t buildingId);

// What both lists share on the bridge's list class `Base`: the two ids and an empty record map.
template <typename Base>
class ContentSearchEntityList : public Base {
  public:
    ContentSearchEntityList(int64_t propertyId, int64_t buildingId)
        : propertyId_(propertyId), buildingId_(buildingId) {}

    int64_t getPropertyId() const override { return propertyId_; }
    int64_t getBuildingId() const override { return buildingId_; }
    // Always empty.
    std::map<int64_t, std::shared_ptr<VelnoraSearchEntity>> getSearchEntityMap() const override { return {}; }

  protected:
    const int64_t propertyId_;
    const int64_t buildingId_;
};

class ContentPropertySearchEntities final : public ContentSearchEntityList<PropertySearchEntities> {
  public:
    explicit ContentPropertySearchEntities(int64_t propertyId, int64_t buildingId = -1)
        : ContentSearchEntityList(propertyId, buildingId) {}

    // Writes debug lines "Fetching property search entities for <id>" before and, when the property's
    // content is loaded, "... for <id>. Found <n>" after.
    std::vector<std::shared_ptr<VLSearchEntity>> getSearchEntities() const override;
    // The search entity of the property's entity `searchEntityId`; null when the property's content has
    // no such entity or the bridge cannot make it.
    std::shared_ptr<VLSearchEntity> getEntity(int64_t searchEntityId) const override;
    // The content's records of the list's places, in the list's order.
    std::vector<std::shared_ptr<VelnoraSearchEntity>> searchEntities() const;
};

class ContentBuildingSearchEntities final : public ContentSearchEntityList<BuildingSearchEntities> {
  public:
    ContentBuildingSearchEntities(int64_t propertyId, int64_t buildingId)
        : ContentSearchEntityList(propertyId, buildingId) {}

    // Writes debug lines "Fetching building search entities for <property> - <building>" before and,
    // when the building's content is loaded, "... . Found <n>" after.
    std::vector<std::shared_ptr<VLSearchEntity>> getSearchEntities() const override;
    // The search entity of the building's store `searchEntityId`; null when the building's content has
    // no such store or the bridge cannot make it. Only that one search entity is made.
    std::shared_ptr<VLSearchEntity> getEntity(int64_t searchEntityId) const override;
    // The content's records of the list's places, in the list's order.
    std::vector<std::shared_ptr<VelnoraSearchEntity>> searchEntities() const;
};

}  // namespace Velnora
