/*
 * Looks up one content tree when a view is built and turns it into maps of category handles on
 * request. The constructors fetch the tree through CMSManager and keep it in the atomic slot. Each
 * map call reads the slot once and passes that tree to mapOf, so one map comes from a single tree
 * even if the slot is replaced meanwhile.
 */
#include "sdk/content/category/VLCategoryTree.h"

#include "sdk/content/CMSManager.h"

namespace Velnora {

namespace {

// A new handle per uid of the tree's roots, then of its categories; `make` builds each handle.
template <typename Make>
VLCategoryTree::CategoryMap mapOf(const std::shared_ptr<CMSCategoryTree>& tree, const Make& make) {
    VLCategoryTree::CategoryMap map;
    if (!tree) return map;
    for (const CMSCategoryTree::Categories& list : {tree->roots(), tree->categories()}) {
        for (const auto& category : list) {
            // Null entries are skipped. Assignment through operator[] replaces an earlier handle,
            // so a uid found among both the roots and the categories ends up once in the map.
            if (category) map[category->categoryUid()] = make(category->categoryUid());
        }
    }
    return map;
}

}  // namespace

VLCategoryTree::VLCategoryTree() : categoryType_(CategoryType::Global), categoryTree_(globalTree()) {}

VLCategoryTree::VLCategoryTree(int64_t propertyId)
    : propertyId_(propertyId),
      categoryType_(CategoryType::Property),
      categoryTree_(propertyTree(propertyId)) {}

VLCategoryTree::CategoryMap VLCategoryTree::categoryMap() const {
    return propertyId_ ? propertyCategoryMap() : globalCategoryMap();
}

VLCategoryTree::CategoryMap VLCategoryTree::globalCategoryMap() const {
    return mapOf(categoryTree(), [](const std::string& uid) { return std::make_shared<VLCategory>(uid); });
}

VLCategoryTree::CategoryMap VLCategoryTree::propertyCategoryMap() const {
    // This method can also be called directly on a global view, where dereferencing the absent id
    // would be undefined.
    if (!propertyId_) return {};
    const int64_t propertyId = *propertyId_;
    return mapOf(categoryTree(), [propertyId](const std::string& uid) {
        return std::make_shared<VLCategory>(propertyId, uid);
    });
}

std::shared_ptr<CMSCategoryTree> VLCategoryTree::globalTree() {
    return CMSManager::shared()->categoryTreeGlobal();
}

std::shared_ptr<CMSCategoryTree> VLCategoryTree::propertyTree(int64_t propertyId) {
    return CMSManager::shared()->getPropertyCategoryTree(propertyId);
}

}  // namespace Velnora
