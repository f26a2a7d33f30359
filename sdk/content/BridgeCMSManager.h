#pragma once

// The content manager's side of the bridge's content seams: each entry forwards to the class-level
// operation of the same name of CMSManager, so it always reaches the current shared instance. The SDK
// installs it once when it starts (`install`); any thread.

#include <cstdint>
#include <memory>
#include <string>

#include "bridge/support/BridgeCMSManagerSearch.h"
#include "bridge/support/VLBridgeContent.h"

namespace Velnora {

class BridgeCMSManager final : public VLBridgeContent, public BridgeCMSManagerSearch {
  public:
    void getLayerStyle() const override;
    std::string getPropertyWebsite(int64_t propertyId) const override;
    std::string getPropertyPhoneNumber(int64_t propertyId) const override;
    std::string getBuildingEntityCategoryUid(int64_t buildingId, int64_t entityId) const override;
    std::string getBuildingEntityCategoryName(int64_t buildingId, int64_t entityId) const override;

    std::shared_ptr<VelnoraSearchEntity> getSearchEntityForProperty(int64_t propertyId,
                                                                    int64_t entityId) override;
    std::shared_ptr<VelnoraSearchEntity> getSearchEntityForBuilding(int64_t propertyId, int64_t buildingId,
                                                                    int64_t entityId) override;
    std::shared_ptr<PropertySearchEntities> getPropertySearchEntities(int64_t propertyId) override;
    std::shared_ptr<BuildingSearchEntities> getBuildingSearchEntities(int64_t propertyId,
                                                                      int64_t buildingId) override;

    // Installs one instance as the bridge's content layer and its search look-ups (idempotent).
    static void install();
};

}  // namespace Velnora
