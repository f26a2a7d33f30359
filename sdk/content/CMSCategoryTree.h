#pragma once

// A category tree of the venue's content: the tree of one property, or the global tree that all
// properties share. It holds the sync id of the content it came from, the base address of its images, its
// root categories and its other (branch) categories, each list in the producer's order. Every field is
// read and replaced whole under its own lock, so a tree may be used from any thread; readers get copies
// of the lists (the categories themselves are shared).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/PlatformObject.h"
#include "sdk/content/CMSCategory.h"
#include "sdk/utility/VLAtomicValue.h"

namespace Velnora {

class CMSCategoryTree : public PlatformObject {
  public:
    using Categories = std::vector<std::shared_ptr<CMSCategory>>;

    // The global tree: `global` true, property id -1, sync id "", no image base, no categories.
    CMSCategoryTree() : global_(true) {}
    // The tree of property `propertyId`: `global` false, otherwise as the global tree.
    explicit CMSCategoryTree(int64_t propertyId) : global_(false), propertyId_(propertyId) {}
    ~CMSCategoryTree() override = default;

    std::string syncId() const { return syncId_.get(); }
    void setSyncId(std::string syncId) { syncId_.set(std::move(syncId)); }
    bool global() const { return global_.get(); }
    void setGlobal(bool global) { global_.set(global); }
    // The tree's property; -1 for the global tree.
    int64_t propertyId() const { return propertyId_.get(); }
    void setPropertyId(int64_t propertyId) { propertyId_.set(propertyId); }
    std::optional<std::string> imageBaseUrl() const { return imageBaseUrl_.get(); }
    void setImageBaseUrl(std::optional<std::string> url) { imageBaseUrl_.set(std::move(url)); }

    Categories roots() const { return roots_.get(); }
    void setRoots(Categories roots) { roots_.set(std::move(roots)); }
    Categories categories() const { return categories_.get(); }
    void setCategories(Categories categories) { categories_.set(std::move(categories)); }

  private:
    VLAtomicValue<std::string> syncId_{std::string()};
    VLAtomicValue<bool> global_;
    VLAtomicValue<int64_t> propertyId_{-1};
    VLAtomicValue<std::optional<std::string>> imageBaseUrl_{std::nullopt};
    VLAtomicValue<Categories> roots_{Categories{}};
    VLAtomicValue<Categories> categories_{Categories{}};
};

}  // namespace Velnora
