#pragma once

// Tells the host's listeners whether the blue dot should be visible and keeps the last answer (false at
// first). Notified synchronously on the engine thread that raised the event.

#include <atomic>
#include <optional>

#include "sdk/api/listeners/VLListenerManager.h"

namespace Velnora {

class PositionVisibilityListener {
  public:
    virtual ~PositionVisibilityListener() = default;
    // Whether the position should be shown.
    virtual void setPositionVisibility(bool visible) = 0;
};

class PositionVisibilityListenersManager final
    : public VLListenerManager<PositionVisibilityListenersManager, PositionVisibilityListener> {
  public:
    // Stores `visible`, then calls every listener with it.
    void setPositionVisibility(bool visible);
    // The last visibility notified; false before the first (never absent).
    std::optional<bool> getPositionVisiblity() const { return visible_.load(); }

  private:
    friend class VLListenerManager<PositionVisibilityListenersManager, PositionVisibilityListener>;
    PositionVisibilityListenersManager() = default;
    void resetKeptValue() { visible_.store(false); }

    std::atomic<bool> visible_{false};
};

}  // namespace Velnora
