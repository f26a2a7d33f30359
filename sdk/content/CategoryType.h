#pragma once

// Which category tree a tree is: the venue-independent global tree or one property's tree.

#include <cstdint>

namespace Velnora {

enum class CategoryType : int64_t {
    Global = 0,
    Property = 1,
};

}  // namespace Velnora
