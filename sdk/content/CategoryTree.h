#pragma once

// What identifies a category tree: the property it belongs to (absent for the global tree) and its kind.

#include <cstdint>
#include <optional>

#include "sdk/content/CategoryType.h"

namespace Velnora {

class CategoryTree {
  public:
    virtual ~CategoryTree() = default;

    virtual std::optional<int64_t> propertyId() const = 0;
    virtual CategoryType categoryType() const = 0;

  protected:
    CategoryTree() = default;
};

}  // namespace Velnora
