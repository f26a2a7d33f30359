/*
 * Records a phone heading before passing it on; an unchanged heading is forwarded again, not
 * filtered out.
 */
#include "sdk/api/listeners/PhoneHeadingChangeListenerManager.h"

namespace Velnora {

void PhoneHeadingChangeListenerManager::onPhoneHeadingChanged(double headingRad) {
    heading_.store(headingRad);
    notifyDelegates(
        [headingRad](PhoneHeadingChangeListener& listener) { listener.onPhoneHeadingChanged(headingRad); });
}

}  // namespace Velnora
