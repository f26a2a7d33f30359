#pragma once

// Hands the phone's heading to the host's listeners and keeps the last one, narrowed to a 32-bit float, for
// `getPhoneHeading`. Notified on threads of the global high-priority queue; the heading is stored before the
// listeners are called, and the listeners receive the double that was passed in.

#include <optional>

#include "sdk/api/listeners/VLKeptHeading.h"
#include "sdk/api/listeners/VLListenerManager.h"

namespace Velnora {

class PhoneHeadingChangeListener {
  public:
    virtual ~PhoneHeadingChangeListener() = default;
    // A new phone heading in radians.
    virtual void onPhoneHeadingChanged(double headingRad) = 0;
};

class PhoneHeadingChangeListenerManager final
    : public VLListenerManager<PhoneHeadingChangeListenerManager, PhoneHeadingChangeListener> {
  public:
    // Stores `headingRad` as a float, then calls every listener with `headingRad` unchanged.
    void onPhoneHeadingChanged(double headingRad);
    // The last phone heading notified, in radians as a float; nothing before the first.
    std::optional<float> getPhoneHeading() const { return heading_.get(); }

  private:
    friend class VLListenerManager<PhoneHeadingChangeListenerManager, PhoneHeadingChangeListener>;
    PhoneHeadingChangeListenerManager() = default;
    void resetKeptValue() { heading_.reset(); }

    VLKeptHeading heading_;
};

}  // namespace Velnora
