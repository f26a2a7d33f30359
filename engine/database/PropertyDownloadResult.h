#pragma once

#include "engine/core/SdkErrorType.h"

namespace VelnoraCpp {

// The outcome of a property-list download: an SDK error code, 0 ("No Error") meaning success. A plain
// copyable value.
struct PropertyDownloadResult {
    // Success (error 0).
    PropertyDownloadResult() = default;
    // The given outcome.
    explicit PropertyDownloadResult(SdkErrorType errorCode) : error(errorCode) {}

    // True when the error is 0.
    bool success() const { return error == SDK_NO_ERROR; }

    // 11 ("Missing Callback") or 20 ("Network Error") after a failure.
    SdkErrorType error = SDK_NO_ERROR;
};

}  // namespace VelnoraCpp
