#pragma once

// Hands the engine's positions to the host's listeners and keeps the last one for `getPosition`. The
// positioning adapter notifies on threads of the global high-priority queue, so two notifications may run
// at once; the position is stored before the listeners are called.

#include <memory>

#include "bridge/data/VLPosition.h"
#include "platform/AtomicSharedPtr.h"
#include "sdk/api/listeners/VLListenerManager.h"

namespace Velnora {

class PositionChangeListener {
  public:
    virtual ~PositionChangeListener() = default;
    // A new position of the user.
    virtual void onPositionChange(const std::shared_ptr<VLPosition>& position) = 0;
};

class PositionChangeListenersManager final
    : public VLListenerManager<PositionChangeListenersManager, PositionChangeListener> {
  public:
    // Stores `position`, then calls every listener with it.
    void onPositionChange(const std::shared_ptr<VLPosition>& position);
    // The last position notified, the same object; null before the first.
    std::shared_ptr<VLPosition> getPosition() const { return position_.load(); }

  private:
    friend class VLListenerManager<PositionChangeListenersManager, PositionChangeListener>;
    PositionChangeListenersManager() = default;
    void resetKeptValue() { position_.store(nullptr); }

    AtomicSharedPtr<VLPosition> position_;
};

}  // namespace Velnora
