#pragma once

// Hands the user's walking heading to the host's listeners and keeps the last one, narrowed to a 32-bit
// float, for `getUserHeading`. Notified on threads of the global high-priority queue; the heading is stored
// before the listeners are called, and the listeners receive the double that was passed in.

#include <optional>

#include "sdk/api/listeners/VLKeptHeading.h"
#include "sdk/api/listeners/VLListenerManager.h"

namespace Velnora {

class UserHeadingChangeListener {
  public:
    virtual ~UserHeadingChangeListener() = default;
    // A new user heading in radians.
    virtual void onUserHeadingChanged(double headingRad) = 0;
};

class UserHeadingChangeListenerManager final
    : public VLListenerManager<UserHeadingChangeListenerManager, UserHeadingChangeListener> {
  public:
    // Stores `headingRad` as a float, then calls every listener with `headingRad` unchanged.
    void onUserHeadingChanged(double headingRad);
    // The last user heading notified, in radians as a float; nothing before the first.
    std::optional<float> getUserHeading() const { return heading_.get(); }

  private:
    friend class VLListenerManager<UserHeadingChangeListenerManager, UserHeadingChangeListener>;
    UserHeadingChangeListenerManager() = default;
    void resetKeptValue() { heading_.reset(); }

    VLKeptHeading heading_;
};

}  // namespace Velnora
