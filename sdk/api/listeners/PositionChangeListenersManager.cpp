/*
 * Publishes a position to getPosition before the listeners hear of it; with overlapping calls the
 * last store wins.
 */
#include "sdk/api/listeners/PositionChangeListenersManager.h"

namespace Velnora {

void PositionChangeListenersManager::onPositionChange(const std::shared_ptr<VLPosition>& position) {
    position_.store(position);
    notifyDelegates([&](PositionChangeListener& listener) { listener.onPositionChange(position); });
}

}  // namespace Velnora
