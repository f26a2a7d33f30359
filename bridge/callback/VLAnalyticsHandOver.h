#pragma once

// The common road of the engine's upload packages to the SDK's uploader (BridgeVelnoraCoreSyncApiAnalytics),
// used by the four hand-over adapters. The package is picked from the engine's map and copied on the
// engine thread (the map does not outlive the engine's call); the uploader is then called on the main
// queue, so uploads never overlap and keep the engine's order. An absent or empty package hands nothing
// over and logs nothing.

#include <cstdint>

#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace Velnora {

class VLAnalyticsHandOver {
  public:
    VLAnalyticsHandOver() = delete;

    // Queues the upload of the package under `key` on the main queue and returns.
    static void handOverAsync(const VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>& packages,
                              int32_t key, int32_t propertyId, int64_t type);
    // Uploads the package under `key` on the main queue and returns once that is done. Called on the main
    // queue itself, it uploads there and then rather than waiting for itself.
    static void handOverSync(const VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>& packages, int32_t key,
                             int32_t propertyId, int64_t type);
};

}  // namespace Velnora
