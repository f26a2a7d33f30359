#pragma once

// The content's category trees: a property's own and the global one. Caller's thread.

#include <cstdint>
#include <memory>

#include "sdk/content/CMSCategories.h"
#include "sdk/content/CMSCategoryTree.h"

namespace Velnora {

class CoreCategoriesInterface {
  public:
    virtual ~CoreCategoriesInterface() = default;

    // The property's category tree; null when the content has none.
    virtual std::shared_ptr<CMSCategoryTree> getPropertyCategoryTree(int64_t propertyId) = 0;
    // The global category tree; null when the content has none.
    virtual std::shared_ptr<CMSCategoryTree> getGlobalCategoryTree() = 0;
    // The process-wide category registry that the host fills.
    virtual std::shared_ptr<CMSCategories> getGlobalCategories() = 0;
};

}  // namespace Velnora
