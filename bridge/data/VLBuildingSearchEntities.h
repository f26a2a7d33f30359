#pragma once

// The search entities of one building, from the content layer (BridgeCMSManagerSearch), fetched at
// construction. Made only for a building whose map data the map-data manager holds. Immutable.

#include <cstdint>
#include <memory>

#include "bridge/support/VelnoraSearchEntity.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLBuildingSearchEntities : public PlatformObject {
  public:
    ~VLBuildingSearchEntities() override = default;

    // Null, with an error line, when the building's map data is not in memory or no content layer gives
    // the list. The list is asked for with the building data's property id.
    static std::shared_ptr<VLBuildingSearchEntities> initWithBuildingId(int64_t buildingId);

    // The list's building and property ids.
    int64_t buildingId() const { return buildingSearchEntities_->getBuildingId(); }
    int64_t propertyId() const { return buildingSearchEntities_->getPropertyId(); }
    const std::shared_ptr<BuildingSearchEntities>& buildingSearchEntities() const {
        return buildingSearchEntities_;
    }

  private:
    explicit VLBuildingSearchEntities(std::shared_ptr<BuildingSearchEntities> list)
        : buildingSearchEntities_(std::move(list)) {}

    const std::shared_ptr<BuildingSearchEntities> buildingSearchEntities_;
};

}  // namespace Velnora
