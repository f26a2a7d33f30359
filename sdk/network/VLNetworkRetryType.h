#pragma once

// Special retry counts of a retry policy.

#include <cstdint>
#include <optional>

namespace Velnora {

enum class VLNetworkRetryType : int64_t {
    // Retry until a run succeeds.
    always = -1,
};

// The retry type of raw value `raw`; nothing for any value other than -1.
inline std::optional<VLNetworkRetryType> retryTypeFromRaw(int64_t raw) {
    if (raw != static_cast<int64_t>(VLNetworkRetryType::always)) return std::nullopt;
    return VLNetworkRetryType::always;
}

}  // namespace Velnora
