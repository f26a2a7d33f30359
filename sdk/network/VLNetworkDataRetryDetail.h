#pragma once

// The retry policy of one property-data or building-data download.

#include <cstdint>
#include <functional>

namespace Velnora {

struct VLNetworkDataRetryDetail {
    // The property or building identifier.
    int64_t id = 0;
    // The content language of the download, as the bridge numbers languages (1 English, 2 French, ...).
    int64_t language = 1;
    // Retries left: a positive count, 0 for none, -1 (VLNetworkRetryType::always) until success.
    int64_t retryTimes = 0;
    // Called with the outcome of the retried download, when one is given.
    std::function<void(bool)> completion;
};

}  // namespace Velnora
