#pragma once

// The POI-category answers for one property, from the linked graph categories of the category tree the
// content manager holds for it. The graph is read on the first query and kept: a tree installed later is
// not seen by this result. Ids compare exactly; names match as a case-insensitive part under the current
// locale (the names are lower-cased once per locale and kept, since searches run as the user types).
// `mutex_` guards the kept graph and names; any thread.

#include <unicode/unistr.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/utils/tools/Mutex.h"
#include "sdk/content/category/CategoryNode.h"
#include "sdk/content/category/PoiCategoriesResult.h"

namespace Velnora {

class PropertyCategoriesResult : public PoiCategoriesResult {
  public:
    explicit PropertyCategoriesResult(int64_t propertyId) : propertyId_(propertyId) {}

    int64_t propertyId() const { return propertyId_; }
    // The property's graph categories: those of its tree's `tree`, or none without a tree; read once.
    Categories tree();
    void setTree(Categories tree);

    // The top node of the property's tree's node tree, or null without a tree; read once.
    std::shared_ptr<CategoryNode> treeNode();

    Categories getAllCategories() override { return tree(); }
    // The root categories by ascending sort order.
    Categories getRootCategories() override;
    std::shared_ptr<iCategory> findById(const std::string& uuid) override;
    Categories findByName(const std::string& name) override;
    Categories getChildCategories(const std::string& uuid) override;
    // The children, then each child's children (two levels, duplicates kept).
    Categories getDescendantCategories(const std::string& uuid) override;
    Categories getParentCategories(const std::string& uuid) override;
    // The parents, then each parent's parents (two levels, duplicates kept).
    Categories getAncestorCategories(const std::string& uuid) override;

  private:
    const int64_t propertyId_;
    VelnoraCpp::Mutex mutex_;
    std::optional<Categories> tree_ VL_GUARDED_BY(mutex_);
    std::optional<std::shared_ptr<CategoryNode>> treeNode_ VL_GUARDED_BY(mutex_);
    // The kept graph's names lower-cased in the locale `foldedLocale_`, in the graph's order.
    std::string foldedLocale_ VL_GUARDED_BY(mutex_);
    std::vector<icu::UnicodeString> foldedNames_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora
