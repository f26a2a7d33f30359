/*
 * Forwards each position with its begin flag and stores neither, so a listener added during a move
 * first hears the next call.
 */
#include "sdk/api/listeners/PositionAnimationListenersManager.h"

namespace Velnora {

void PositionAnimationListenersManager::onPositionAnimation(const std::shared_ptr<VLPosition>& position,
                                                            bool animationBegins) {
    notifyDelegates([&](PositionAnimationListener& listener) {
        listener.onPositionAnimation(position, animationBegins);
    });
}

}  // namespace Velnora
