#pragma once

// Hands the engine's position animations to the host's listeners; keeps nothing. Notified on threads of
// the global high-priority queue.

#include <memory>

#include "bridge/data/VLPosition.h"
#include "sdk/api/listeners/VLListenerManager.h"

namespace Velnora {

class PositionAnimationListener {
  public:
    virtual ~PositionAnimationListener() = default;
    // The blue dot moves towards `position`; `animationBegins` is true at the start of a move.
    virtual void onPositionAnimation(const std::shared_ptr<VLPosition>& position, bool animationBegins) = 0;
};

class PositionAnimationListenersManager final
    : public VLListenerManager<PositionAnimationListenersManager, PositionAnimationListener> {
  public:
    // Calls every listener with the two arguments.
    void onPositionAnimation(const std::shared_ptr<VLPosition>& position, bool animationBegins);

  private:
    friend class VLListenerManager<PositionAnimationListenersManager, PositionAnimationListener>;
    PositionAnimationListenersManager() = default;
};

}  // namespace Velnora
