#pragma once

#include <memory>
#include <vector>

#include "engine/core/ThrottleMode.h"
#include "engine/data-sources/signals/wireless-rss/IRawWifiRssListener.h"
#include "engine/data-sources/signals/wireless-rss/IThrottleStatusListener.h"
#include "engine/utils/tools/Observable.h"

namespace VelnoraCpp {

class WifiData;

// The intake of Wi-Fi scans and of the platform's Wi-Fi scan throttle mode: passes every scan on as it
// comes, unfiltered, and records and relays every throttle mode.
//
// Threads: no queue of its own. Every operation runs on the caller's thread (the host's thread that
// delivered the scan), listener calls included; the observables guard their own listener sets.
// Lifecycle: owned by the data-source manager, which registers and unregisters the listeners through
// `registerObserver` / `unRegisterObserver` (overloaded on the listener type).
class WifiRssDataManager : public Observable<IRawWifiRssListener>,
                           public Observable<IThrottleStatusListener> {
  public:
    static constexpr char kLogTag[] = "WifiRssDataManager:";

    WifiRssDataManager() = default;
    ~WifiRssDataManager() override = default;

    using Observable<IRawWifiRssListener>::registerObserver;
    using Observable<IRawWifiRssListener>::unRegisterObserver;
    using Observable<IThrottleStatusListener>::registerObserver;
    using Observable<IThrottleStatusListener>::unRegisterObserver;

    // Broadcasts `scan`, taken at `time` (Unix ms), to every scan listener; an empty scan too. A null
    // scan is ignored.
    void onWifiDataEvent(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scan, double time);
    // Stores `mode` as the engine's throttle mode (Current::setWifiThrottleMode), then broadcasts it.
    void updateThrottleStatus(ThrottleMode mode);

    // Calls onRssRawWifi(scan, time) on every scan listener.
    void notifyObservers_WifiRaw(const std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>>& scan,
                                 double time);
    // Calls onThrottleStatusUpdate(mode) on every throttle listener.
    void notifyObservers_ThrottleStatus(ThrottleMode mode);
};

}  // namespace VelnoraCpp
