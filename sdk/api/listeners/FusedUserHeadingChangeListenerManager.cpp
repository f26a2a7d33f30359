/*
 * Records a fused heading before passing it on, so a listener that calls the getter already finds
 * it, rounded to float.
 */
#include "sdk/api/listeners/FusedUserHeadingChangeListenerManager.h"

namespace Velnora {

void FusedUserHeadingChangeListenerManager::onFusedUserHeadingChanged(double headingRad) {
    heading_.store(headingRad);
    notifyDelegates([headingRad](FusedUserHeadingChangeListener& listener) {
        listener.onFusedUserHeadingChanged(headingRad);
    });
}

}  // namespace Velnora
