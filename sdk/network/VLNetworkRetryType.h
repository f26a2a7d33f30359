#pragma once

// Special retry counts of a retry policy.

#include <cstdint>

namespace Velnora {

enum class VLNetworkRetryType : int64_t {
    // Retry until a run succeeds.
    always = -1,
};

}  // namespace Velnora
