#pragma once

// A plain record of which category tree a property's tree is: the property and the tree's kind. Both
// fields are read and written as they stand; no lock, so a record belongs to the thread that uses it.

#include <cstdint>
#include <optional>

#include "sdk/content/CategoryTree.h"

namespace Velnora {

class PropertyCategoryTree : public CategoryTree {
  public:
    // The tree of `propertyId`, of type Property.
    explicit PropertyCategoryTree(int64_t propertyId) : propertyId_(propertyId) {}
    ~PropertyCategoryTree() override = default;

    std::optional<int64_t> propertyId() const override { return propertyId_; }
    virtual void setPropertyId(std::optional<int64_t> propertyId) { propertyId_ = propertyId; }
    CategoryType categoryType() const override { return categoryType_; }
    virtual void setCategoryType(CategoryType type) { categoryType_ = type; }

  private:
    std::optional<int64_t> propertyId_;
    CategoryType categoryType_ = CategoryType::Property;
};

}  // namespace Velnora
