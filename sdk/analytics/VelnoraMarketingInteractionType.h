#pragma once

// How the user interacted with a marketing campaign; the value reaches the engine's mobile analytics
// unchanged (VelnoraCpp::MarketingInteractionType).

#include <cstdint>

namespace Velnora {

enum class VelnoraMarketingInteractionType : int64_t {
    type10 = 10,
    type20 = 20,
    type30 = 30,
    type40 = 40,
    type50 = 50,
    type60 = 60,
    type70 = 70,
    type80 = 80,
    type90 = 90,
    type100 = 100,
};

}  // namespace Velnora
