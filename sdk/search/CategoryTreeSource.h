#pragma once

// Where the search reads a property's content category tree: a group's category tags name the top-level
// category that holds the group's category. By default the tree the content manager has loaded for the
// property; the public API may install its own reader so that search answers what the API answers,
// without search depending on the API. Any thread; `install` and `tree` may run concurrently.

#include <cstdint>
#include <functional>
#include <memory>

#include "sdk/content/CMSCategoryTree.h"

namespace Velnora {

class CategoryTreeSource {
  public:
    using Reader = std::function<std::shared_ptr<CMSCategoryTree>(int64_t propertyId)>;

    // The category tree of `propertyId`, or null when there is none.
    static std::shared_ptr<CMSCategoryTree> tree(int64_t propertyId);
    // Replaces the reader for the whole process; an empty one restores the content manager's trees.
    static void install(Reader reader);
};

}  // namespace Velnora
