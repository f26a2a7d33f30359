/*
 * Turns each reported move into one callback per listener; since no state is stored, a listener
 * added later first hears the next move.
 */
#include "sdk/api/listeners/AppForegroundBackgroundObserversManager.h"

namespace Velnora {

void AppForegroundBackgroundObserversManager::notifyForeground() {
    notifyDelegates([](AppForegroundBackgroundListener& listener) { listener.onAppForeground(); });
}

void AppForegroundBackgroundObserversManager::notifyBackground() {
    notifyDelegates([](AppForegroundBackgroundListener& listener) { listener.onAppBackground(); });
}

}  // namespace Velnora
