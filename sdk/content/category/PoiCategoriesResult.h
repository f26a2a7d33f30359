#pragma once

// The host's questions about one property's POI categories: all of them, the roots in display order, one
// by id, those whose name contains a text, and the children, descendants, parents and ancestors of one.
// A miss never fails: it gives an empty list or null.

#include <memory>
#include <string>
#include <vector>

#include "sdk/content/category/iCategory.h"

namespace Velnora {

class PoiCategoriesResult {
  public:
    using Categories = std::vector<std::shared_ptr<iCategory>>;
    virtual ~PoiCategoriesResult() = default;

    virtual Categories getAllCategories() = 0;
    virtual Categories getRootCategories() = 0;
    virtual std::shared_ptr<iCategory> findById(const std::string& uuid) = 0;
    virtual Categories findByName(const std::string& name) = 0;
    virtual Categories getChildCategories(const std::string& uuid) = 0;
    virtual Categories getDescendantCategories(const std::string& uuid) = 0;
    virtual Categories getParentCategories(const std::string& uuid) = 0;
    virtual Categories getAncestorCategories(const std::string& uuid) = 0;
};

}  // namespace Velnora
