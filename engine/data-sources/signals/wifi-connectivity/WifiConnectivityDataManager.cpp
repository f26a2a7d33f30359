/*
 * Passes each non-null connection state straight to the listeners on the calling thread, so a slow
 * listener holds up the caller.
 */
#include "engine/data-sources/signals/wifi-connectivity/WifiConnectivityDataManager.h"

#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

void WifiConnectivityDataManager::onWifiConnectivityUpdate(
    std::shared_ptr<const WifiConnectivityState> state) {
    debugLog.v("%s onWifiConnectivityUpdate", kLogTag);
    if (state == nullptr) return;
    notifyObservers_raw(state);
}

void WifiConnectivityDataManager::notifyObservers_raw(
    const std::shared_ptr<const WifiConnectivityState>& state) {
    // Capturing by reference relies on the broadcast finishing before this method returns.
    broadcast([&state](IRawWifiConnectivity& listener) { listener.onRawWifiConnectivity(state); });
}

}  // namespace VelnoraCpp
