#pragma once

// The kind of a marketing-campaign event the host reports; the value reaches the engine's mobile
// analytics unchanged (VelnoraCpp::MarketingEventType).

#include <cstdint>

namespace Velnora {

enum class VelnoraMarketingEventType : int64_t {
    type10 = 10,
    type20 = 20,
    type30 = 30,
};

}  // namespace Velnora
