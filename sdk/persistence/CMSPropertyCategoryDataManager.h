#pragma once

// The store manager of properties' category trees: one tree row per property with its categories, their
// names per language and the ids of their children. A save replaces the property's stored tree inside one
// transaction, so a failed save keeps the old tree. Operations run synchronously on the caller's thread;
// lines start "Property Categories:" (failures at error level). Any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/models/PropertyCategoriesResponse.h"

namespace Velnora {

// A stored category's name in one language.
struct CategoryLanguageDO {
    std::string languageCode;
    std::optional<std::string> categoryName;
};

// A stored category: its id, icon image id, English name, names per language and children's ids.
struct CategoryDO {
    std::string categoryId;
    int32_t propertyId = 0;
    std::optional<std::string> iconImageId;
    std::optional<std::string> englishName;
    std::vector<CategoryLanguageDO> categoryLanguages;
    std::vector<std::string> subCategories;
};

// A property's stored category tree: its sync identifier, image base and the root and branch categories,
// each list in the order it was saved.
struct PropertyCategoryDO {
    int32_t propertyId = 0;
    std::optional<std::string> syncId;
    std::optional<std::string> imageBaseUrl;
    std::vector<CategoryDO> rootCategories;
    std::vector<CategoryDO> branchCategories;
};

class CMSPropertyCategoryDataManager {
  public:
    // The one manager of the process.
    static std::shared_ptr<CMSPropertyCategoryDataManager> shared();
    virtual ~CMSPropertyCategoryDataManager() = default;

    // The manager's failure line: "Property Categories: " and `message`, at error level. Lines that
    // report a success are written at debug level, so that they never stop the process under the
    // logger's error-abort setting.
    virtual void cppLog(const std::string& message);
    // Deletes the property's stored tree with its categories, names and child ids, in the store; logs
    // "Deleted categories for <id>" (debug), or "Error Deleting .. " and the error (also for an
    // identifier the store cannot hold).
    virtual void deletePropertyCategories(int64_t propertyId);
    // The number of stored trees with both `propertyId` and `syncId`; 0 when none, and 0 after the line
    // "Failed to fetch entities: " and the error when the read fails.
    virtual int64_t checkExistingPropertyCategories(int64_t propertyId, const std::string& syncId);

    // Replaces the property's stored tree with `jsonResponse` (a category is a root when its id is among the
    // roots' ids); the old tree's delete and the new tree's insert are one write. On success calls
    // `completion` with true and then posts the notification; on failure logs "Unable to save categories for
    // " the id ". Failed with error " and the error, keeps the old tree and calls `completion` with false.
    // `completion` may be empty.
    virtual void savePropertyCategories(int64_t propertyId, const PropertyCategoriesResponse& jsonResponse,
                                        const std::function<void(bool)>& completion);
    // The stored tree's sync identifier; nothing without a stored tree or on a failed read (logged).
    virtual std::optional<std::string> fetchSyncId(int64_t propertyId);
    // The stored tree with its categories; nothing without a stored tree or on a failed read (logged).
    virtual std::optional<PropertyCategoryDO> fetchPropertyCategories(int64_t propertyId);
    // When `updated`, posts core notification "property.category.updated(" with {"propertyId": id} and logs
    // "New Data Posted: Able to save property categories for " and the id; otherwise does nothing.
    virtual void postNotification(int64_t propertyId, bool updated = false);
};

}  // namespace Velnora
