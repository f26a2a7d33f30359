#pragma once

// A category tree of the venue's content: the tree of one property, or the global tree that all
// properties share. It holds the sync id of the content it came from, the base address of its images, its
// root categories and its other (branch) categories, each list in the producer's order. Every field is
// read and replaced whole under its own lock, so a tree may be used from any thread; readers get copies
// of the lists (the categories themselves are shared).
//
// The graph view (`tree`), the node tree and the POI-category result are built on their first read and kept:
// changing the lists afterwards does not rebuild them. The tree owns the graph's categories, which link each
// other weakly.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/utils/tools/Mutex.h"
#include "platform/PlatformObject.h"
#include "sdk/content/CMSCategory.h"
#include "sdk/utility/VLAtomicValue.h"

namespace Velnora {

class CategoryNode;
class PoiCategoriesResult;
class iCategory;
struct CategoryDO;
struct PropertyCategoryDO;

class CMSCategoryTree : public PlatformObject {
  public:
    using Categories = std::vector<std::shared_ptr<CMSCategory>>;

    // The global tree: `global` true, property id -1, sync id "", no image base, no categories.
    CMSCategoryTree() : global_(true) {}
    // The tree of property `propertyId`: `global` false, otherwise as the global tree.
    explicit CMSCategoryTree(int64_t propertyId) : global_(false), propertyId_(propertyId) {}
    // The tree of a property from its stored rows: the row's property, image base and sync id ("" when
    // absent), and one category per stored category in stored order, named in the content language, else
    // in "en", else "". The stored roots read `isRoot` true, the others false; every category keeps sort
    // order -1, and the graph views derive parents from the children's ids (the rows keep only those).
    explicit CMSCategoryTree(const PropertyCategoryDO& propertyCategoryDO);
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

    // Every category of the tree as a graph category linked to its parents and children (roots sorted
    // 1, 2, ... in root order, branches 0; a branch replaces a root of the same id).
    std::vector<std::shared_ptr<iCategory>> tree() const;
    // The node tree: a top node "Roots" (empty id, kind Other), one node per root below it in root order,
    // and below each root one node per branch category it names as a child, in branch order.
    std::shared_ptr<CategoryNode> treeNode() const;
    // The POI-category result of the tree's property.
    std::shared_ptr<PoiCategoriesResult> poiCategoriesResult() const;

    Categories roots() const { return roots_.get(); }
    void setRoots(Categories roots) { roots_.set(std::move(roots)); }
    Categories categories() const { return categories_.get(); }
    void setCategories(Categories categories) { categories_.set(std::move(categories)); }

  private:
    // Categories from stored rows, each with the tree's image base as it is now.
    Categories populateCategories(const std::vector<CategoryDO>& rows) const;

    VLAtomicValue<std::string> syncId_{std::string()};
    VLAtomicValue<bool> global_;
    VLAtomicValue<int64_t> propertyId_{-1};
    VLAtomicValue<std::optional<std::string>> imageBaseUrl_{std::nullopt};
    VLAtomicValue<Categories> roots_{Categories{}};
    VLAtomicValue<Categories> categories_{Categories{}};
    // `viewsMutex_` guards the three views below it.
    mutable VelnoraCpp::Mutex viewsMutex_;
    mutable std::optional<std::vector<std::shared_ptr<iCategory>>> tree_ VL_GUARDED_BY(viewsMutex_);
    mutable std::shared_ptr<PoiCategoriesResult> poiCategoriesResult_ VL_GUARDED_BY(viewsMutex_);
    mutable std::shared_ptr<CategoryNode> treeNode_ VL_GUARDED_BY(viewsMutex_);
};

}  // namespace Velnora
