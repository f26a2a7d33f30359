#pragma once

// A view of the content manager's global category tree or of one property's tree, listing its categories
// as handles. The content tree is looked up once, at construction: a tree the content manager replaces
// later is not seen (make a new view), while changes inside the same tree object are seen by the next
// map. Every map call makes new handles. The tree slot is read and replaced atomically; any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/AtomicSharedPtr.h"
#include "sdk/content/CMSCategoryTree.h"
#include "sdk/content/CategoryType.h"
#include "sdk/content/category/VLCategory.h"

namespace Velnora {

class VLCategoryTree {
  public:
    using CategoryMap = std::unordered_map<std::string, std::shared_ptr<VLCategory>>;

    // The global tree: no property id, type Global.
    VLCategoryTree();
    // The property's tree: type Property; made also when the content has no tree for the property.
    explicit VLCategoryTree(int64_t propertyId);
    virtual ~VLCategoryTree() = default;
    VLCategoryTree(const VLCategoryTree&) = delete;
    VLCategoryTree& operator=(const VLCategoryTree&) = delete;

    std::optional<int64_t> propertyId() const { return propertyId_; }
    CategoryType categoryType() const { return categoryType_; }
    // The content tree read at construction; null when the content had none.
    virtual std::shared_ptr<CMSCategoryTree> categoryTree() const { return categoryTree_.load(); }
    virtual void setCategoryTree(std::shared_ptr<CMSCategoryTree> tree) {
        categoryTree_.store(std::move(tree));
    }

    // The property's map when the view has a property id, else the global map (the property id decides,
    // not the type).
    virtual CategoryMap categoryMap() const;
    // A new handle under each unique id of the tree's roots and then its categories, in their order; a
    // uid met again takes the later handle. Empty without a tree.
    virtual CategoryMap globalCategoryMap() const;
    // As globalCategoryMap, with handles of this view's property; empty at once without a property id.
    virtual CategoryMap propertyCategoryMap() const;

  private:
    // The content manager's trees.
    static std::shared_ptr<CMSCategoryTree> globalTree();
    static std::shared_ptr<CMSCategoryTree> propertyTree(int64_t propertyId);

    const std::optional<int64_t> propertyId_;
    const CategoryType categoryType_;
    AtomicSharedPtr<CMSCategoryTree> categoryTree_;
};

}  // namespace Velnora
