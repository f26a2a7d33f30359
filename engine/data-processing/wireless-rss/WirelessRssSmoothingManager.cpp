#include "engine/data-processing/wireless-rss/WirelessRssSmoothingManager.h"

#include <cmath>
#include <optional>
#include <utility>

#include "engine/data-processing/wireless-rss/RssConstants.h"
#include "engine/data-processing/wireless-rss/WirelessRssSmoothingDeltaT.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TeardownTimer.h"

// Design
//
// Each type has a TypeState: its queue, its smoother and whether it is registered with the intake. The
// smoother is used by the raw tasks on the type's queue, so it is created by the start task and released
// by a task on the same queue, after the raw tasks queued before it; a raw task therefore never meets a
// smoother that is being destroyed. Only while the type's queue is stopped (a configuration with both
// types off, the destructor) is the smoother released on the caller's thread: stopping the queue has
// waited for its running task, and a stopped queue runs none. The registered flags are atomic because the
// start task sets them on the queue and `stop` clears them on the caller's thread.

namespace VelnoraCpp {

namespace {

// Tags of the tasks on the type queues.
constexpr char kStartWifiTag[] = "2651";
constexpr char kStartBleTag[] = "765";
constexpr char kRawWifiTag[] = "764";
constexpr char kRawBleTag[] = "45232";
constexpr char kReleaseTag[] = "releaseSmoother";

// Logs the listener count and the list's size, then calls `deliver` for each listener of `observable`.
template <typename Listener, typename Deliver>
void broadcastSmooth(Observable<Listener>& observable, const char* what,
                     const std::vector<std::shared_ptr<RssData>>& rss, Deliver deliver) {
    debugLog.v("%s %s. Listeners: %d, Size: %d", WirelessRssSmoothingManager::kLogTag, what,
               static_cast<int32_t>(observable.getNumObservers()), static_cast<int32_t>(rss.size()));
    observable.broadcast(deliver);
}

template <typename Reading>
std::vector<std::shared_ptr<RssData>> asRssData(const std::vector<std::shared_ptr<Reading>>& scan) {
    return std::vector<std::shared_ptr<RssData>>(scan.begin(), scan.end());
}

}  // namespace

WirelessRssSmoothingManager::WirelessRssSmoothingManager(IDataSourceListeners* data_sources)
    : SerialExecutionQueueMultiProvider({kExecutorWifi, kExecutorBle}),
      Observable<IRssSmoothWifiListener>(""),
      Observable<IRssSmoothBleListener>(""),
      data_sources_(data_sources),
      wifi_{Common::RSS_WIFI, "Wifi", getExecutor(kExecutorWifi), nullptr},
      ble_{Common::RSS_BLE, "Ble", getExecutor(kExecutorBle), nullptr} {}

WirelessRssSmoothingManager::~WirelessRssSmoothingManager() {
    debugLog.v("%s destructor", kLogTag);
    TeardownTimer teardown(kLogTag);
    beingDestroyed_.store(true);
    stopExecutorsAndListeners();
    teardown.step("stopping executors");
    stopWifi();
    stopBle();
    teardown.step("stopping wifi + ble");
}

bool WirelessRssSmoothingManager::applyConfig(const DataProcessingConfig* config) {
    const bool smoothWifi = config != nullptr && config->isSmoothWifiRss();
    const bool smoothBle = config != nullptr && config->isSmoothBleRss();
    if (!smoothWifi && !smoothBle) {
        debugLog.v("%s Config: stop wifi + ble", kLogTag);
        stopExecutorsAndListeners();
    }
    if (smoothWifi) debugLog.v("%s Config: start smoothWifiRss", kLogTag);
    if (smoothBle) debugLog.v("%s Config: start smoothBleRss", kLogTag);
    const bool wifiResult = smoothWifi ? startWifi(config->getWifiRssUpdateIntervalMs()) : stopWifi();
    const bool bleResult = smoothBle ? startBle(config->getBleRssUpdateIntervalMs()) : stopBle();
    return wifiResult && bleResult;
}

bool WirelessRssSmoothingManager::startWifi(int32_t updateInterval_ms) {
    return start(wifi_, kStartWifiTag, updateInterval_ms);
}

bool WirelessRssSmoothingManager::startBle(int32_t updateInterval_ms) {
    return start(ble_, kStartBleTag, updateInterval_ms);
}

bool WirelessRssSmoothingManager::stopWifi() { return stop(wifi_); }

bool WirelessRssSmoothingManager::stopBle() { return stop(ble_); }

void WirelessRssSmoothingManager::stopExecutorsAndListeners() {
    wifi_.queue->stopAndEmptyQueue(false);
    ble_.queue->stopAndEmptyQueue(false);
}

bool WirelessRssSmoothingManager::start(TypeState& state, const char* tag, int32_t updateInterval_ms) {
    state.queue->start();
    const std::optional<bool> started = state.queue->enqueueAndWait(
        tag, [this, &state, updateInterval_ms] { return startTask(state, updateInterval_ms); });
    return started.value_or(false);
}

bool WirelessRssSmoothingManager::startTask(TypeState& state, int32_t updateInterval_ms) {
    if (state.smoother == nullptr) {
        // A non-positive interval leaves the smoother at its default interval.
        state.smoother = std::make_unique<WirelessRssSmoothingDeltaT>(state.type, this, updateInterval_ms);
    }
    if (updateInterval_ms > 0) {
        state.smoother->setRssUpdateInterval(updateInterval_ms);
    } else {
        debugLog.d("%s start%s: interval %d ms is not positive; the smoother keeps %d ms", kLogTag,
                   state.name, updateInterval_ms, state.smoother->getRssUpdateInterval_ms());
    }
    if (state.registered.load()) return true;
    if (usableDataSources()) {
        setRegistered(state, true);
        return true;
    }
    debugLog.d("%s VelnoraStatus start%s FAILED due to null data_sources_", kLogTag, state.name);
    return false;
}

bool WirelessRssSmoothingManager::stop(TypeState& state) {
    if (usableDataSources()) setRegistered(state, false);
    if (state.queue->isRunning()) {
        const SerialExecutionQueue::WaitToken released = state.queue->enqueueWork(
            kReleaseTag, [&state] { state.smoother.reset(); }, SerialExecutionQueue::CRITICAL);
        if (released.waitUntilFinished()) return true;
    }
    // The queue is stopped: it has finished its last task and runs no other.
    state.smoother.reset();
    return true;
}

void WirelessRssSmoothingManager::setRegistered(TypeState& state, bool registered) {
    if (state.type == Common::RSS_WIFI) {
        if (registered) {
            data_sources_->registerWifiDataListener(this);
        } else {
            data_sources_->unRegisterWifiDataListener(this);
        }
    } else {
        if (registered) {
            data_sources_->registerBleDataListener(this);
        } else {
            data_sources_->unRegisterBleDataListener(this);
        }
    }
    state.registered.store(registered);
}

bool WirelessRssSmoothingManager::usableDataSources() const {
    return data_sources_ != nullptr && !data_sources_->isBeingDestroyed();
}

void WirelessRssSmoothingManager::onRssRawWifi(
    std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scan, double time) {
    if (beingDestroyed_.load()) return;
    wifi_.queue->enqueueWork(
        kRawWifiTag,
        [this, scan = std::move(scan), time] {
            if (scan == nullptr) return;
            filterAndSmooth(wifi_, asRssData(*scan), time, RssConstants::WIFI.max_rss_th);
        },
        SerialExecutionQueue::CRITICAL);
}

void WirelessRssSmoothingManager::onRssRawBle(
    std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scan, double time) {
    if (scan == nullptr || beingDestroyed_.load()) return;
    ble_.queue->enqueueWork(
        kRawBleTag,
        [this, scan = std::move(scan), time] {
            filterAndSmooth(ble_, asRssData(*scan), time, RssConstants::BLE.max_rss_th);
        },
        SerialExecutionQueue::CRITICAL);
}

void WirelessRssSmoothingManager::filterAndSmooth(TypeState& state,
                                                  const std::vector<std::shared_ptr<RssData>>& scan,
                                                  double time, float max_rss_th) {
    if (state.smoother == nullptr) return;
    // A time that is not a number would stay in every window it enters and reach the smoothed lists.
    if (!std::isfinite(time)) {
        debugLog.d("%s onRssRaw%s => removed a scan of %d readings (time is not finite)", kLogTag, state.name,
                   static_cast<int32_t>(scan.size()));
        return;
    }
    std::vector<std::shared_ptr<RssData>> kept;
    kept.reserve(scan.size());
    for (const std::shared_ptr<RssData>& reading : scan) {
        if (reading == nullptr) continue;
        const float rss = reading->getRssMean();
        // A reading that is not a finite number would poison its transmitter's running mean for as long
        // as the transmitter stays in the window; it is dropped like a too strong one.
        if (std::isfinite(rss) && rss <= max_rss_th) {
            kept.push_back(reading);
        } else {
            debugLog.d("%s onRssRaw%s (rss > %.0f) => removed %s (rss = %.0f)", kLogTag, state.name,
                       max_rss_th, reading->getBssid().c_str(), rss);
        }
    }
    if (kept.empty()) {
        if (state.type == Common::RSS_BLE) debugLog.d("%s onRssRawBle is empty", kLogTag);
        return;
    }
    state.smoother->addRssData(kept, time);
}

void WirelessRssSmoothingManager::onRssSmooth(Common::RssType type,
                                              const std::vector<std::shared_ptr<RssData>>& rss,
                                              double timestamp) {
    const std::vector<std::shared_ptr<RssData>> filtered = varianceFilter(type, rss);
    if (type == Common::RSS_WIFI) {
        notifyObservers_WifiSmooth(filtered, timestamp);
    } else if (type == Common::RSS_BLE) {
        notifyObservers_BleSmooth(filtered, timestamp);
    }
}

std::vector<std::shared_ptr<RssData>> WirelessRssSmoothingManager::varianceFilter(
    Common::RssType type, const std::vector<std::shared_ptr<RssData>>& rss) {
    std::vector<std::shared_ptr<RssData>> kept;
    if (type != Common::RSS_WIFI && type != Common::RSS_BLE) return kept;
    const float max_rss_var =
        type == Common::RSS_WIFI ? RssConstants::WIFI.max_rss_var : RssConstants::BLE.max_rss_var;
    const char* name = type == Common::RSS_WIFI ? "WIFI" : "BLE";
    kept.reserve(rss.size());
    for (const std::shared_ptr<RssData>& reading : rss) {
        if (reading == nullptr) continue;
        const float variance = reading->getRssVariance();
        if (!std::isfinite(reading->getRssMean())) {
            debugLog.d("%s varianceFilter %s (rss not finite) => removed %s (rss = %.0f)", kLogTag, name,
                       reading->getBssid().c_str(), reading->getRssMean());
        } else if (std::isfinite(variance) && variance <= max_rss_var) {
            kept.push_back(reading);
        } else {
            debugLog.d("%s varianceFilter %s (var > %.0f) => removed %s (var = %.0f)", kLogTag, name,
                       max_rss_var, reading->getBssid().c_str(), variance);
        }
    }
    return kept;
}

void WirelessRssSmoothingManager::notifyObservers_WifiSmooth(const std::vector<std::shared_ptr<RssData>>& rss,
                                                             double timestamp) {
    broadcastSmooth(
        static_cast<Observable<IRssSmoothWifiListener>&>(*this), "notifyWifiSmooth", rss,
        [&rss, timestamp](IRssSmoothWifiListener& listener) { listener.onRssSmoothWifi(rss, timestamp); });
}

void WirelessRssSmoothingManager::notifyObservers_BleSmooth(const std::vector<std::shared_ptr<RssData>>& rss,
                                                            double timestamp) {
    broadcastSmooth(
        static_cast<Observable<IRssSmoothBleListener>&>(*this), "notifyBleSmooth", rss,
        [&rss, timestamp](IRssSmoothBleListener& listener) { listener.onRssSmoothBle(rss, timestamp); });
}

}  // namespace VelnoraCpp
