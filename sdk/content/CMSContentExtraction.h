#pragma once

// Turns the content server's replies into in-memory content: a property's category reply into that
// property's category tree, and a building's content reply into the building's store records. The same
// operations serve a fresh reply and one read back from the file cache.
//
// Texts given per language are taken in the user language (`CMSManager::getLanguageCode()`), else in the
// default language "en", else as "" (each field's rule is in the .cpp). Everything runs on the caller's
// thread and keeps nothing; the content manager guards what it is handed.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "sdk/content/CMSCategoryTree.h"
#include "sdk/content/CMSStoreInfo.h"
#include "sdk/models/EntitiesResponse.h"
#include "sdk/models/PropertyCategoriesResponse.h"

namespace Velnora {

class CMSContentExtraction {
  public:
    // Called with the tree that was built.
    using TreeCallback = std::function<void(const std::shared_ptr<CMSCategoryTree>& tree)>;
    // Called with whether the stores were handed to the content manager.
    using FlagCallback = std::function<void(bool success)>;

    // Builds the property's category tree from `data`, installs it with the content manager's
    // `setPropertyCategoryTree`, then calls `callback` (when given) with it before returning.
    static void extractPropertyCategories(int64_t propertyId, const PropertyCategoriesResponse& data,
                                          const TreeCallback& callback);
    // Without an entity list in `data`, calls `callback` with false and returns; otherwise builds one store
    // per entity, hands them to the content manager's `addStores` for `propertyId` and `buildingId` (they
    // are dropped there when it does not hold the building) and calls `callback` with true.
    static void extractBuildingData(int64_t propertyId, int64_t buildingId, const EntitiesResponse& data,
                                    const FlagCallback& callback);

    // The tree `extractPropertyCategories` installs, built without installing it.
    static std::shared_ptr<CMSCategoryTree> buildCategoryTree(int64_t propertyId,
                                                              const PropertyCategoriesResponse& data);
    // The stores `extractBuildingData` hands over, one per entity of `data` in order (none without a list).
    static std::vector<std::shared_ptr<CMSStoreInfo>> buildStores(const EntitiesResponse& data);
};

}  // namespace Velnora
