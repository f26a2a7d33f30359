/*
 * Saves an accuracy level before passing it on; a level equal to the last one is forwarded too,
 * not filtered out.
 */
#include "sdk/api/listeners/PhoneHeadingAccuracyChangeListenerManager.h"

namespace Velnora {

void PhoneHeadingAccuracyChangeListenerManager::onPhoneHeadingAccuracyChanged(VLConfidence accuracy) {
    lastPhoneHeadingAccuracy_.store(accuracy);
    notifyDelegates([accuracy](PhoneHeadingAccuracyChangeListener& listener) {
        listener.onPhoneHeadingAccuracyChanged(accuracy);
    });
}

}  // namespace Velnora
