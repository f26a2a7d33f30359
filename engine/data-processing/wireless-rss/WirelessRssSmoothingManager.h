#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/models/interfaces/IDataProcessingManager.h"
#include "engine/data-processing/wireless-rss/IRssSmoothBleListener.h"
#include "engine/data-processing/wireless-rss/IRssSmoothListener.h"
#include "engine/data-processing/wireless-rss/IRssSmoothWifiListener.h"
#include "engine/data-processing/wireless-rss/IWirelessRssSmoothing.h"
#include "engine/data-sources/signals/wireless-rss/IRawBleRssListener.h"
#include "engine/data-sources/signals/wireless-rss/IRawWifiRssListener.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/SerialExecutionQueueMultiProvider.h"

namespace VelnoraCpp {

class BleData;
class DataProcessingConfig;
class IDataSourceListeners;
class RssData;
class WifiData;

// The stage between the raw Wi-Fi and BLE scans of the intake and every consumer of smoothed signal
// strengths. Per signal type it drops implausibly strong readings (and readings that are not finite
// numbers), hands the rest to one time-window smoother (WirelessRssSmoothingDeltaT), drops smoothed
// readings whose variance is too large (or whose mean or variance is not a finite number), and broadcasts
// the surviving list to the smoothed-Wi-Fi or smoothed-BLE listeners registered on its two observables.
//
// Threads:
// - `applyConfig`, `startWifi`, `startBle`, `stopWifi` and `stopBle` block the caller; call them from one
//   thread at a time (the data-processing hub does).
// - The raw entry points are called on the intake's threads; each posts a task on the type's queue
//   ("WirelessRssSmoothingManager:Wifi:" or "...:Ble:") and returns.
// - Smoothed lists arrive from a smoother's queue thread, where the variance filter and the broadcast
//   run; listeners are called there, synchronously.
// - Registration on the observables may happen from any thread.
// Ownership: the manager owns the two smoothers; the data-source bundle is borrowed.
class WirelessRssSmoothingManager : public SerialExecutionQueueMultiProvider,
                                    public IDataProcessingManager,
                                    public Observable<IRssSmoothWifiListener>,
                                    public Observable<IRssSmoothBleListener>,
                                    public virtual IRawWifiRssListener,
                                    public virtual IRawBleRssListener,
                                    public virtual IRssSmoothListener,
                                    public virtual ILogTag {
  public:
    static constexpr char kLogTag[] = "WirelessRssSmoothingManager:";
    // Names of the Wi-Fi and BLE queues.
    static constexpr char kExecutorWifi[] = "WirelessRssSmoothingManager:Wifi:";
    static constexpr char kExecutorBle[] = "WirelessRssSmoothingManager:Ble:";

    // Creates the two queues and the two observables; starts nothing. `data_sources` is borrowed and may
    // be null (then no type can be registered for raw scans).
    explicit WirelessRssSmoothingManager(IDataSourceListeners* data_sources);
    // Stops both types and releases both smoothers; no listener is called afterwards.
    ~WirelessRssSmoothingManager() override;

    WirelessRssSmoothingManager(const WirelessRssSmoothingManager&) = delete;
    WirelessRssSmoothingManager& operator=(const WirelessRssSmoothingManager&) = delete;

    // Starts or stops each type by the configuration's smoothing switches; a null configuration stops
    // both, and with both off both queues are also stopped and emptied. True when every start succeeded.
    bool applyConfig(const DataProcessingConfig* config) override;
    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }
    std::string getLogTag() const override { return kLogTag; }

    // Starts one type: creates its smoother if there is none, gives it `updateInterval_ms` when that is
    // positive (0 or less keeps the smoother's interval), and registers for the type's raw scans. Runs on
    // the type's queue (restarted first) and returns its result: false when there are no usable data
    // sources (the smoother stays, but no raw scan arrives).
    bool startWifi(int32_t updateInterval_ms);
    bool startBle(int32_t updateInterval_ms);
    // Stops one type: unregisters from the intake and releases the smoother on the type's queue, after
    // any raw task already queued there. Always true.
    bool stopWifi();
    bool stopBle();
    // Stops and empties both queues, waiting for a running task.
    void stopExecutorsAndListeners();

    // Raw intake: posts the scan to the type's queue and returns.
    void onRssRawWifi(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scan,
                      double time) override;
    void onRssRawBle(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scan, double time) override;
    // A smoother's smoothed list: filtered by variance and broadcast to the type's listeners.
    void onRssSmooth(Common::RssType type, const std::vector<std::shared_ptr<RssData>>& rss,
                     double timestamp) override;

    // The non-null readings of `rss`, in order, whose mean is finite and whose variance is finite and at
    // most the type's `max_rss_var`; empty for a type other than Wi-Fi and BLE.
    static std::vector<std::shared_ptr<RssData>> varianceFilter(
        Common::RssType type, const std::vector<std::shared_ptr<RssData>>& rss);
    // Broadcast to the smoothed listeners of one type, on the calling thread.
    void notifyObservers_WifiSmooth(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp);
    void notifyObservers_BleSmooth(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp);

    // Registration of smoothed-list listeners, chosen by the listener's type.
    using Observable<IRssSmoothWifiListener>::registerObserver;
    using Observable<IRssSmoothWifiListener>::unRegisterObserver;
    using Observable<IRssSmoothBleListener>::registerObserver;
    using Observable<IRssSmoothBleListener>::unRegisterObserver;

  private:
    // What differs between the two types.
    struct TypeState {
        Common::RssType type;
        const char* name;
        SerialExecutionQueue* queue;
        // Touched only by tasks on `queue`, or on the caller's thread while `queue` is stopped (no task
        // runs then).
        std::unique_ptr<IWirelessRssSmoothing> smoother;
        // True while registered with the intake for the type's raw scans.
        std::atomic<bool> registered{false};
    };

    bool start(TypeState& state, const char* tag, int32_t updateInterval_ms);
    bool stop(TypeState& state);
    // The start task: creates the smoother if needed and registers.
    bool startTask(TypeState& state, int32_t updateInterval_ms);
    // Registers or unregisters this object for the type's raw scans.
    void setRegistered(TypeState& state, bool registered);
    // Drops readings that are null, stronger than `max_rss_th` or not finite, then hands the rest to the
    // type's smoother, if any.
    void filterAndSmooth(TypeState& state, const std::vector<std::shared_ptr<RssData>>& scan, double time,
                         float max_rss_th);
    bool usableDataSources() const;

    IDataSourceListeners* const data_sources_;
    std::atomic<bool> beingDestroyed_{false};
    TypeState wifi_;
    TypeState ble_;
};

}  // namespace VelnoraCpp
