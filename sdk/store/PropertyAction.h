#pragma once

// What was done to a property's stored data, as a PropertyActionCompleteListener is told.

#include <cstdint>

namespace Velnora {

enum class PropertyAction : int64_t { Delete = 0, Unload = 1 };

}  // namespace Velnora
