/*
 * Forwards a finished download's property id to the listeners, with no other result attached.
 */
#include "sdk/api/listeners/PropertyCompletionListenerManager.h"

namespace Velnora {

void PropertyCompletionListenerManager::onCompletion(int64_t propertyId) {
    notifyDelegates(
        [propertyId](PropertyCompletionListener& listener) { listener.onCompletion(propertyId); });
}

}  // namespace Velnora
