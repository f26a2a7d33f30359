/*
 * Records a walking heading before passing it on, so the getter is already up to date inside a
 * listener.
 */
#include "sdk/api/listeners/UserHeadingChangeListenerManager.h"

namespace Velnora {

void UserHeadingChangeListenerManager::onUserHeadingChanged(double headingRad) {
    heading_.store(headingRad);
    notifyDelegates(
        [headingRad](UserHeadingChangeListener& listener) { listener.onUserHeadingChanged(headingRad); });
}

}  // namespace Velnora
