#pragma once

// The SDK layer's entry for what the platform's location service reports to the bridge: each batch of
// fixes, and each error in place of a fix. The bridge passes them on unchanged. The bridge never includes
// the SDK: the SDK implements this interface and installs it before it creates the bridge; while none is
// installed the reports reach nobody.
//
// Threads: called on the location service's thread, one report at a time.

#include <memory>
#include <vector>

#include "bridge/support/VLServiceSlot.h"
#include "platform/CLLocation.h"
#include "platform/PlatformError.h"

namespace Velnora {

class BridgeVelnoraCoreSyncApiLocationReports {
  public:
    virtual ~BridgeVelnoraCoreSyncApiLocationReports() = default;

    // A batch of fixes, oldest first, as the platform delivered it (possibly empty).
    virtual void reportLocationUpdate(const std::vector<CLLocation>& locations) = 0;
    // The platform could not deliver fixes.
    virtual void reportLocationUpdate(const PlatformError& error) = 0;

    // Installs `api` for the whole process (null uninstalls); thread-safe.
    static void install(std::shared_ptr<BridgeVelnoraCoreSyncApiLocationReports> api) {
        VLServiceSlot<BridgeVelnoraCoreSyncApiLocationReports>::install(std::move(api));
    }
    // The installed entry, or null.
    static std::shared_ptr<BridgeVelnoraCoreSyncApiLocationReports> installed() {
        return VLServiceSlot<BridgeVelnoraCoreSyncApiLocationReports>::installed();
    }
};

}  // namespace Velnora
