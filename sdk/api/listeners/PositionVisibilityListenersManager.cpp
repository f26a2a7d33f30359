/*
 * Saves the flag before telling the listeners; a repeat of the same value is forwarded too.
 */
#include "sdk/api/listeners/PositionVisibilityListenersManager.h"

namespace Velnora {

void PositionVisibilityListenersManager::setPositionVisibility(bool visible) {
    visible_.store(visible);
    notifyDelegates(
        [visible](PositionVisibilityListener& listener) { listener.setPositionVisibility(visible); });
}

}  // namespace Velnora
