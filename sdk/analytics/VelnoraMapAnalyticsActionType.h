#pragma once

// What the user did on an item of the map; the value reaches the engine's mobile analytics unchanged
// (VelnoraCpp::MapAnalyticsActionType).

#include <cstdint>

namespace Velnora {

enum class VelnoraMapAnalyticsActionType : int64_t {
    type10 = 10,
    type20 = 20,
    type40 = 40,
    type60 = 60,
    type80 = 80,
    type100 = 100,
};

}  // namespace Velnora
