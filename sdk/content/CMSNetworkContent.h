#pragma once

// The content side of the network client: what the client hands up from its replies goes to the content
// manager (category trees, building stores, stored properties) and to the content store (property rows,
// category trees, building entities). Installed once at start-up as the network client's
// VLNetworkContentDelegate. Keeps no state; the content manager and the store guard their own. Any
// thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/network/VLNetworkContentDelegate.h"

namespace Velnora {

class CMSNetworkContent : public VLNetworkContentDelegate {
  public:
    void extractPropertyCategories(int64_t propertyId, const PropertyCategoriesResponse& data,
                                   const TreeCompletion& completion) override;
    std::shared_ptr<CMSCategoryTree> installGlobalCategories(const GlobalCategoriesResponse2& data) override;
    void extractBuildingData(int64_t propertyId, int64_t buildingId, const EntitiesResponse& data,
                             const FlagCompletion& completion) override;
    void addStoredProperties(const std::vector<int64_t>& propertyIds) override;
    void fetchPropertyCategoryTree(int64_t propertyId, std::function<void()> finished) override;
    std::optional<std::string> propertyContentSyncId(int64_t propertyId) override;

    std::vector<StoredSyncId> fetchSyncIds(const std::vector<int64_t>& propertyIds) override;
    std::optional<std::string> fetchCategorySyncId(int64_t propertyId) override;
    void saveProperty(int64_t propertyId, const EntitiesResponse& data) override;
    void savePropertyCategories(int64_t propertyId, const PropertyCategoriesResponse& data,
                                const FlagCompletion& completion) override;
    void saveStore(int64_t propertyId, int64_t buildingId, const EntitiesResponse& data,
                   const FlagCompletion& completion) override;
    std::optional<std::string> fetchBuildingSyncId(int64_t propertyId, int64_t buildingId) override;
    bool saveDestinationInstructions(int64_t propertyId, const std::string& jsonText) override;
};

}  // namespace Velnora
