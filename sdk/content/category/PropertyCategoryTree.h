#pragma once

// Plain records of which category tree a tree is: the property (absent for the global tree) and the tree's
// kind. Both fields are read and written as they stand; no lock, so a record belongs to the thread that
// uses it.

#include <cstdint>
#include <optional>

#include "sdk/content/CategoryTree.h"

namespace Velnora {

// The two fields and their accessors, shared by the property's and the global record.
class CategoryTreeRecord : public CategoryTree {
  public:
    ~CategoryTreeRecord() override = default;

    std::optional<int64_t> propertyId() const override { return propertyId_; }
    virtual void setPropertyId(std::optional<int64_t> propertyId) { propertyId_ = propertyId; }
    CategoryType categoryType() const override { return categoryType_; }
    virtual void setCategoryType(CategoryType type) { categoryType_ = type; }

  protected:
    CategoryTreeRecord(std::optional<int64_t> propertyId, CategoryType type)
        : propertyId_(propertyId), categoryType_(type) {}

  private:
    std::optional<int64_t> propertyId_;
    CategoryType categoryType_;
};

class PropertyCategoryTree : public CategoryTreeRecord {
  public:
    // The tree of `propertyId`, of type Property.
    explicit PropertyCategoryTree(int64_t propertyId)
        : CategoryTreeRecord(propertyId, CategoryType::Property) {}
};

// Stands for the global tree: no property, of type Global. It holds no categories.
class CategoryTreeGlobal : public CategoryTreeRecord {
  public:
    CategoryTreeGlobal() : CategoryTreeRecord(std::nullopt, CategoryType::Global) {}
};

}  // namespace Velnora
