#pragma once

// The SDK layer's analytics uploader, as the bridge's hand-over adapters give it the engine's packages.
// The bridge never includes the SDK: the SDK implements this interface and installs it before it creates
// the bridge. While none is installed the packages reach nobody.
//
// Threads: called on the platform's main queue only, so calls never overlap and keep the order of the
// engine's hand-overs of one kind. It must return soon: the engine thread that handed over a positioning
// analytics package waits for it.

#include <cstdint>
#include <memory>

#include "bridge/support/VLData.h"
#include "bridge/support/VLServiceSlot.h"

namespace Velnora {

class BridgeVelnoraCoreSyncApiAnalytics {
  public:
    // The upload types, shared by the bridge's hand-over adapters, the uploader and its URLs: each
    // selects the uploader's endpoint.
    enum AnalyticsType : int64_t {
        kPositioningAnalytics = 1,
        kAnalyticsSession = 2,
        kMobileAnalytics = 3,
        kDataCapture = 4,
    };

    virtual ~BridgeVelnoraCoreSyncApiAnalytics() = default;

    // Stores `data` (never empty) recorded for `propertyId` for upload with `type`.
    virtual void saveAnalyticsData(VLData data, int32_t propertyId, int64_t type) = 0;

    // Installs `api` for the whole process (null uninstalls); thread-safe.
    static void install(std::shared_ptr<BridgeVelnoraCoreSyncApiAnalytics> api) {
        VLServiceSlot<BridgeVelnoraCoreSyncApiAnalytics>::install(std::move(api));
    }
    // The installed uploader, or null.
    static std::shared_ptr<BridgeVelnoraCoreSyncApiAnalytics> installed() {
        return VLServiceSlot<BridgeVelnoraCoreSyncApiAnalytics>::installed();
    }
};

}  // namespace Velnora
