#pragma once

// The twelve content services the bridge layer needs, in one list: the four search-entity look-ups the
// bridge's own search seam declares, and eight more. The content manager implements them
// (CMSManager::bridgeInterface) and the bridge entry points (BridgeCMSManager) forward to them unchanged;
// the behaviour lives in the content manager's own operations. Any thread.

#include <cstdint>
#include <string>

#include "bridge/support/BridgeCMSManagerSearch.h"

namespace Velnora {

class BridgeCMSManagerInterface : public BridgeCMSManagerSearch {
  public:
    ~BridgeCMSManagerInterface() override = default;

    virtual std::string getPropertyWebsite(int64_t propertyId) = 0;
    virtual std::string getPropertyPhoneNumber(int64_t propertyId) = 0;
    virtual std::string getPropertyImageUid(int64_t propertyId) = 0;
    // Blocks for as long as the content manager's property fetch does.
    virtual void fetchPropertyInfos(int64_t propertyId, bool syncCheck) = 0;
    virtual void deserializeBuildingData(int64_t propertyId, int64_t buildingId) = 0;
    virtual void getLayerStyle() = 0;
    // Building id first, entity id second.
    virtual std::string getBuildingEntityCategoryUid(int64_t buildingId, int64_t entityId) = 0;
    virtual std::string getBuildingEntityCategoryName(int64_t buildingId, int64_t entityId) = 0;
};

}  // namespace Velnora
