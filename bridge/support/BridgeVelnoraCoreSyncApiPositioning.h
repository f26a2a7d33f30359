#pragma once

// The SDK layer's entries for the blue dot, as the bridge's positioning adapter calls them. The bridge
// never includes the SDK: the SDK implements this interface and installs it before it creates the
// bridge. While none is installed the events reach nobody.
//
// Threads: the position and animation entries run on the positioning adapter's own serial queue, one
// at a time and in the order the engine raised them; the visibility entry runs on the engine thread that
// changed the visibility.

#include <memory>

#include "bridge/data/VLPosition.h"
#include "bridge/support/VLServiceSlot.h"

namespace Velnora {

class BridgeVelnoraCoreSyncApiPositioning {
  public:
    virtual ~BridgeVelnoraCoreSyncApiPositioning() = default;

    // The user's new position, in plain map coordinates.
    virtual void onPositionChange(std::shared_ptr<VLPosition> position) = 0;
    // The same position, for live-location posting (called only while that setting is on).
    virtual void onPostLiveLocation(std::shared_ptr<VLPosition> position) = 0;
    // One frame of the blue dot's slide; `animationBegins` marks a slide's first frame.
    virtual void onPositionAnimation(std::shared_ptr<VLPosition> position, bool animationBegins) = 0;
    // Whether the blue dot is to be shown; called once per change.
    virtual void setPositionVisibility(bool visible) = 0;

    // Installs `api` for the whole process (null uninstalls); thread-safe.
    static void install(std::shared_ptr<BridgeVelnoraCoreSyncApiPositioning> api) {
        VLServiceSlot<BridgeVelnoraCoreSyncApiPositioning>::install(std::move(api));
    }
    // The installed entries, or null.
    static std::shared_ptr<BridgeVelnoraCoreSyncApiPositioning> installed() {
        return VLServiceSlot<BridgeVelnoraCoreSyncApiPositioning>::installed();
    }
    // The installed entries, or null, borrowed without a reference count: valid for the rest of the
    // process (see VLServiceSlot).
    static BridgeVelnoraCoreSyncApiPositioning* current() {
        return VLServiceSlot<BridgeVelnoraCoreSyncApiPositioning>::current();
    }
};

}  // namespace Velnora
