#pragma once

// Hands the user's heading fused from compass and walking direction to the host's listeners and keeps the
// last one, narrowed to a 32-bit float, for `getFusedUserHeading`. Notified on threads of the global
// high-priority queue; the heading is stored before the listeners are called, and the listeners receive the
// double that was passed in.

#include <optional>

#include "sdk/api/listeners/VLKeptHeading.h"
#include "sdk/api/listeners/VLListenerManager.h"

namespace Velnora {

class FusedUserHeadingChangeListener {
  public:
    virtual ~FusedUserHeadingChangeListener() = default;
    // A new fused user heading in radians.
    virtual void onFusedUserHeadingChanged(double headingRad) = 0;
};

class FusedUserHeadingChangeListenerManager final
    : public VLListenerManager<FusedUserHeadingChangeListenerManager, FusedUserHeadingChangeListener> {
  public:
    // Stores `headingRad` as a float, then calls every listener with `headingRad` unchanged.
    void onFusedUserHeadingChanged(double headingRad);
    // The last fused user heading notified, in radians as a float; nothing before the first.
    std::optional<float> getFusedUserHeading() const { return heading_.get(); }

  private:
    friend class VLListenerManager<FusedUserHeadingChangeListenerManager, FusedUserHeadingChangeListener>;
    FusedUserHeadingChangeListenerManager() = default;
    void resetKeptValue() { heading_.reset(); }

    VLKeptHeading heading_;
};

}  // namespace Velnora
