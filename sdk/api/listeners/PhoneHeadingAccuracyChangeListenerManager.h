#pragma once

// Hands the accuracy of the phone's heading to the host's listeners and keeps the last one (unknown at
// first). Notified on threads of the global high-priority queue; the accuracy is stored before the
// listeners are called.

#include <atomic>

#include "bridge/converter/VLEnumConverter.h"
#include "sdk/api/listeners/VLListenerManager.h"

namespace Velnora {

class PhoneHeadingAccuracyChangeListener {
  public:
    virtual ~PhoneHeadingAccuracyChangeListener() = default;
    // A new accuracy of the phone's heading.
    virtual void onPhoneHeadingAccuracyChanged(VLConfidence accuracy) = 0;
};

class PhoneHeadingAccuracyChangeListenerManager final
    : public VLListenerManager<PhoneHeadingAccuracyChangeListenerManager,
                               PhoneHeadingAccuracyChangeListener> {
  public:
    // Stores `accuracy`, then calls every listener with it.
    void onPhoneHeadingAccuracyChanged(VLConfidence accuracy);
    // The last accuracy notified; `unknown` (0) before the first.
    VLConfidence getLastKnownPhoneHeadingAccuracy() const { return lastPhoneHeadingAccuracy_.load(); }

  private:
    friend class VLListenerManager<PhoneHeadingAccuracyChangeListenerManager,
                                   PhoneHeadingAccuracyChangeListener>;
    PhoneHeadingAccuracyChangeListenerManager() = default;
    void resetKeptValue() { lastPhoneHeadingAccuracy_.store(VLConfidence::unknown); }

    std::atomic<VLConfidence> lastPhoneHeadingAccuracy_{VLConfidence::unknown};
};

}  // namespace Velnora
