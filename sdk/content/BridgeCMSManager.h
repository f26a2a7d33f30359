#pragma once

// The bridge's entry points into the content manager. The bridge sits below the content layer and calls
// it through the seams it declares (VLBridgeContent, BridgeCMSManagerSearch, BridgeCMSManagerMapData);
// one BridgeCMSManager implements them all, and each entry forwards unchanged, with its arguments in the
// same order, to the content service of the same name on `shared()`, the content manager. `install`
// installs it once; any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bridge/support/BridgeCMSManagerMapData.h"
#include "bridge/support/BridgeCMSManagerSearch.h"
#include "bridge/support/VLBridgeContent.h"
#include "sdk/content/BridgeCMSManagerInterface.h"

namespace Velnora {

class BridgeCMSManager final : public VLBridgeContent, public BridgeCMSManagerSearch, public BridgeCMSManagerMapData {
  public:
    // The content manager's shared instance seen through its bridge services; made once on first use.
    static std::shared_ptr<BridgeCMSManagerInterface> shared();

    void getLayerStyle() const override;
    std::string getPropertyWebsite(int64_t propertyId) const override;
    std::string getPropertyPhoneNumber(int64_t propertyId) const override;
    // Building id first, entity id second.
    std::string getBuildingEntityCategoryUid(int64_t buildingId, int64_t entityId) const override;
    std::string getBuildingEntityCategoryName(int64_t buildingId, int64_t entityId) const override;

    std::shared_ptr<VelnoraSearchEntity> getSearchEntityForProperty(int64_t propertyId, int64_t entityId) override;
    std::shared_ptr<VelnoraSearchEntity> getSearchEntityForBuilding(int64_t propertyId, int64_t buildingId,
                                                                    int64_t entityId) override;
    std::shared_ptr<PropertySearchEntities> getPropertySearchEntities(int64_t propertyId) override;
    std::shared_ptr<BuildingSearchEntities> getBuildingSearchEntities(int64_t propertyId, int64_t buildingId) override;

    std::optional<std::string> getPropertyImageUid(int64_t propertyId) override;
    // Blocks for as long as the content manager's property fetch does.
    void fetchPropertyInfo(int64_t propertyId, bool syncCheck) override;
    void deserializeBuildingData(int64_t propertyId, int64_t buildingId) override;

    // Installs one instance as the bridge's content layer, its search look-ups and its map-data entries
    // (idempotent).
    static void install();
};

}  // namespace Velnora
