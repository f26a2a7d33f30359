#pragma once

// A handle on one category of the venue's content by its unique id, taken from the global tree or from a
// property's tree. It does not consult the content category: only `guid`, `propertyId` and the attached
// `categoryInfo` carry values, the other readings are empty. The attached category is read and replaced
// atomically; everything else is fixed at construction, so any thread may use a handle.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/AtomicSharedPtr.h"
#include "sdk/content/CMSCategory.h"

namespace Velnora {

class VLCategoryTree;

class VLCategory {
  public:
    // A category of the global tree.
    explicit VLCategory(std::string guid) : guid_(std::move(guid)) {}
    // A category of the property's tree.
    VLCategory(int64_t propertyId, std::string guid) : guid_(std::move(guid)), propertyId_(propertyId) {}
    virtual ~VLCategory() = default;
    VLCategory(const VLCategory&) = delete;
    VLCategory& operator=(const VLCategory&) = delete;

    // The category's unique id (the content category's `categoryUid`).
    const std::string& guid() const { return guid_; }
    // The property whose tree the category was taken from; absent for the global tree.
    std::optional<int64_t> propertyId() const { return propertyId_; }
    // The content category a holder attached; null until one is.
    virtual std::shared_ptr<CMSCategory> cmsCategory() const { return cmsCategory_.load(); }
    virtual void setCmsCategory(std::shared_ptr<CMSCategory> category) {
        cmsCategory_.store(std::move(category));
    }
    // The attached content category; nothing is looked up when none is attached.
    virtual std::shared_ptr<CMSCategory> categoryInfo() const { return cmsCategory(); }

    // Readings the handle has no content for: "", empty lists and no tree.
    virtual std::string name() const { return {}; }
    virtual std::string categoryKey() const { return {}; }
    virtual std::string categoryGuid() const { return {}; }
    virtual std::set<std::string> childrenGuids() const { return {}; }
    virtual std::vector<std::string> orderedChildrenGuids() const { return {}; }
    virtual std::string imageGuid() const { return {}; }
    virtual std::string selectedImageGuid() const { return {}; }
    virtual std::shared_ptr<VLCategoryTree> categoryTree() const { return nullptr; }

  private:
    const std::string guid_;
    const std::optional<int64_t> propertyId_;
    AtomicSharedPtr<CMSCategory> cmsCategory_;
};

}  // namespace Velnora
