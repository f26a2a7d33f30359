/*
 * Relays Wi-Fi scans and throttle modes to two separate listener sets on the calling thread,
 * keeping no scan itself.
 */
#include "engine/data-sources/signals/wireless-rss/WifiRssDataManager.h"

#include <utility>

#include "engine/core/Current.h"

namespace VelnoraCpp {

void WifiRssDataManager::onWifiDataEvent(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scan,
                                         double time) {
    if (scan == nullptr) return;
    notifyObservers_WifiRaw(scan, time);
}

void WifiRssDataManager::updateThrottleStatus(ThrottleMode mode) {
    // Stored before the broadcast, so a listener that looks at the mode in Current during its
    // callback finds the new one.
    Current::setWifiThrottleMode(mode);
    notifyObservers_ThrottleStatus(mode);
}

void WifiRssDataManager::notifyObservers_WifiRaw(
    const std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>>& scan, double time) {
    // Both bases supply broadcast, so the qualified name is what picks the listener set.
    Observable<IRawWifiRssListener>::broadcast(
        [&scan, time](IRawWifiRssListener& listener) { listener.onRssRawWifi(scan, time); });
}

void WifiRssDataManager::notifyObservers_ThrottleStatus(ThrottleMode mode) {
    Observable<IThrottleStatusListener>::broadcast(
        [mode](IThrottleStatusListener& listener) { listener.onThrottleStatusUpdate(mode); });
}

}  // namespace VelnoraCpp
