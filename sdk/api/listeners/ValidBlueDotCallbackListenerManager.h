#pragma once

// Tells the host's listeners whether the blue dot may be shown (and if not, why) and keeps the last state
// the engine reported (unknown, 400, at first). Notified synchronously on the engine thread that raised
// the event; the state is stored before the listeners are called.

#include <atomic>

#include "bridge/converter/VLEnumConverter.h"
#include "sdk/api/listeners/VLListenerManager.h"

namespace Velnora {

class ValidBlueDotCallbackListener {
  public:
    virtual ~ValidBlueDotCallbackListener() = default;
    // The blue dot's new validity state.
    virtual void onValidBlueDotStateChange(EnumValidBlueDotError error) = 0;
};

class ValidBlueDotCallbackListenerManager final
    : public VLListenerManager<ValidBlueDotCallbackListenerManager, ValidBlueDotCallbackListener> {
  public:
    // Stores `error`, then calls every listener with it.
    void onValidBlueDotStateChange(EnumValidBlueDotError error);
    // The last state notified; `unknown` (400) before the first.
    EnumValidBlueDotError getValidBlueDotStatus() const { return error_.load(); }
    // The engine's state now, asked of the host bridge at each call (no error, 0, while no engine
    // runs); it may differ from the last state notified.
    EnumValidBlueDotError getValidBlueDotErrorType() const;

  private:
    friend class VLListenerManager<ValidBlueDotCallbackListenerManager, ValidBlueDotCallbackListener>;
    ValidBlueDotCallbackListenerManager() = default;
    void resetKeptValue() { error_.store(EnumValidBlueDotError::unknown); }

    std::atomic<EnumValidBlueDotError> error_{EnumValidBlueDotError::unknown};
};

}  // namespace Velnora
