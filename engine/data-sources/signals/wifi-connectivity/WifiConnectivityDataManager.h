#pragma once

#include <memory>

#include "engine/data-sources/signals/wifi-connectivity/IRawWifiConnectivity.h"
#include "engine/utils/tools/Observable.h"

namespace VelnoraCpp {

class WifiConnectivityState;

// The intake of changes of the connected Wi-Fi access point: passes every change on at once, unfiltered
// (a disconnected state, an empty BSSID and a repeat of the previous state included).
//
// Threads: no queue and no state of its own besides the observable's listener set, which the observable
// guards. Every operation runs on the caller's thread, listener calls included.
// Lifecycle: owned by the data-source manager, which registers and unregisters the listeners.
class WifiConnectivityDataManager : public Observable<IRawWifiConnectivity> {
  public:
    static constexpr char kLogTag[] = "WifiConnectivityDataManager:";

    WifiConnectivityDataManager() = default;
    ~WifiConnectivityDataManager() override = default;

    // Logs the call at verbose level, then broadcasts `state`; a null state is ignored after the log line.
    void onWifiConnectivityUpdate(std::shared_ptr<const WifiConnectivityState> state);
    // Calls onRawWifiConnectivity(state) on every listener.
    void notifyObservers_raw(const std::shared_ptr<const WifiConnectivityState>& state);
};

}  // namespace VelnoraCpp
