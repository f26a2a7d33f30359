#pragma once

// The SDK layer's entries for the headings that go with the blue dot, as the bridge's heading adapter
// calls them. The bridge never includes the SDK: the SDK implements this interface and installs it
// before it creates the bridge. While none is installed the headings reach nobody.
//
// Threads: every entry runs on the heading adapter's own serial queue, one at a time and in the order
// the engine raised the headings. Headings are radians.

#include <memory>

#include "bridge/converter/VLEnumConverter.h"
#include "bridge/support/VLServiceSlot.h"

namespace Velnora {

class BridgeVelnoraCoreSyncApiHeading {
  public:
    virtual ~BridgeVelnoraCoreSyncApiHeading() = default;

    // The phone's compass heading.
    virtual void onPhoneHeadingChanged(double headingRad) = 0;
    // The user's heading.
    virtual void onUserHeadingChanged(double headingRad) = 0;
    // The fused user heading.
    virtual void onFusedUserHeadingChanged(double headingRad) = 0;
    // The confidence of the phone's heading.
    virtual void onPhoneHeadingAccuracyChanged(VLConfidence accuracy) = 0;

    // Installs `api` for the whole process (null uninstalls); thread-safe.
    static void install(std::shared_ptr<BridgeVelnoraCoreSyncApiHeading> api) {
        VLServiceSlot<BridgeVelnoraCoreSyncApiHeading>::install(std::move(api));
    }
    // The installed entries, or null.
    static std::shared_ptr<BridgeVelnoraCoreSyncApiHeading> installed() {
        return VLServiceSlot<BridgeVelnoraCoreSyncApiHeading>::installed();
    }
};

}  // namespace Velnora
