#pragma once

#include <cstdint>

namespace VelnoraCpp {

// Error codes reported to the host with property-list download failures. Messages come from
// Common::getSdkError.
enum SdkErrorType : int32_t {
    SDK_NO_ERROR = 0,
    SDK_MISSING_CALLBACK = 11,
    SDK_NETWORK_ERROR = 20,
};

}  // namespace VelnoraCpp
