#pragma once

// A category tree of the venue's content: its root categories and all its categories, each in the
// content's order. Each list is read and replaced whole under its own lock, so a tree may be used from any
// thread; readers get copies of the lists (the categories themselves are shared).

#include <memory>
#include <utility>
#include <vector>

#include "platform/PlatformObject.h"
#include "sdk/content/CMSCategory.h"
#include "sdk/utility/VLAtomicValue.h"

namespace Velnora {

class CMSCategoryTree : public PlatformObject {
  public:
    using Categories = std::vector<std::shared_ptr<CMSCategory>>;

    CMSCategoryTree() = default;
    CMSCategoryTree(Categories roots, Categories categories)
        : roots_(std::move(roots)), categories_(std::move(categories)) {}
    ~CMSCategoryTree() override = default;

    Categories roots() const { return roots_.get(); }
    void setRoots(Categories roots) { roots_.set(std::move(roots)); }
    Categories categories() const { return categories_.get(); }
    void setCategories(Categories categories) { categories_.set(std::move(categories)); }

  private:
    VLAtomicValue<Categories> roots_{Categories{}};
    VLAtomicValue<Categories> categories_{Categories{}};
};

}  // namespace Velnora
