#pragma once

// The content's lists of search entities of one property and of one building: the search entity of each
// building the property's content describes (in ascending building id order, building id -1 for the
// list itself), and of each store the building's content describes (in ascending entity id order), made
// when the list is made. Immutable; any thread.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "bridge/support/VelnoraSearchEntity.h"

namespace Velnora {

// A list of search entities on the bridge's list class `Base`.
template <typename Base>
class ContentSearchEntityList : public Base {
  public:
    using Entities = std::vector<std::shared_ptr<VelnoraSearchEntity>>;

    ContentSearchEntityList(int64_t propertyId, int64_t buildingId, Entities searchEntities)
        : propertyId_(propertyId), buildingId_(buildingId), searchEntities_(std::move(searchEntities)) {}

    int64_t getPropertyId() const { return propertyId_; }
    int64_t getBuildingId() const { return buildingId_; }
    const Entities& searchEntities() const { return searchEntities_; }

  private:
    const int64_t propertyId_;
    const int64_t buildingId_;
    const Entities searchEntities_;
};

using ContentPropertySearchEntities = ContentSearchEntityList<PropertySearchEntities>;
using ContentBuildingSearchEntities = ContentSearchEntityList<BuildingSearchEntities>;

}  // namespace Velnora
