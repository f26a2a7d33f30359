#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/core/models/interfaces/IDataProcessingManager.h"
#include "engine/data-processing/wireless-rss/IRssBlePositionListener.h"
#include "engine/data-processing/wireless-rss/IRssPositionListener.h"
#include "engine/data-processing/wireless-rss/IRssWifiPositionListener.h"
#include "engine/data-sources/signals/gps-cellular/ICoreLocationEstimateIOSListener.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueueMultiProvider.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class IDataProcessingListeners;
class IDataSourceListeners;
class IPosition;
class WirelessRssProcessing;

// Runs fingerprint positioning for the configured building: owns one WirelessRssProcessing per signal
// type that the configuration switches on, relays the per-floor positions they produce to the
// registered Wi-Fi and BLE position listeners (the particle filter, floor detection), records the
// current floor's position in the internal-state analytics and, with the developer switches on, plots
// positions (and the platform's own location estimate) as developer ellipses.
//
// Threads: `applyConfig` runs on the hub's thread; it creates, re-initialises and releases each
// processor inside a task on that type's queue ("...Wifi:" or "...Ble:") and waits for it. Positions are
// broadcast synchronously on the processor's thread that delivered them; plots run on the "...Plot:"
// queue. Destruction stops everything and releases both processors before any member goes.
class WirelessRssLocationProcessingManager : public IDataProcessingManager,
                                             public SerialExecutionQueueMultiProvider,
                                             public Observable<IRssWifiPositionListener>,
                                             public Observable<IRssBlePositionListener>,
                                             public ICoreLocationEstimateIOSListener,
                                             public IRssPositionListener {
  public:
    static constexpr char kLogTag[] = "WirelessRssLocationProcessingManager:";
    static constexpr char kExecutorWifi[] = "WirelessRssLocationProcessingManager:Wifi:";
    static constexpr char kExecutorBle[] = "WirelessRssLocationProcessingManager:Ble:";
    static constexpr char kExecutorPlot[] = "WirelessRssLocationProcessingManager:Plot:";

    // Both bundles are borrowed and may be null; nothing is started.
    WirelessRssLocationProcessingManager(IDataSourceListeners* dataSources,
                                         IDataProcessingListeners* dataProcessingListeners);
    // Stops the queues and releases both processors; no listener is called afterwards.
    ~WirelessRssLocationProcessingManager() override;

    WirelessRssLocationProcessingManager(const WirelessRssLocationProcessingManager&) = delete;
    WirelessRssLocationProcessingManager& operator=(const WirelessRssLocationProcessingManager&) = delete;

    bool isBeingDestroyed() const override { return being_destroyed_.load(); }

    // Starts the processors of the types the configuration switches on, for its building, and releases
    // the others; a null configuration or one with both off stops everything. Always true.
    bool applyConfig(const DataProcessingConfig* config) override;
    // Creates the type's processor if needed and initialises it for the building (on the type's queue,
    // waited for). Always true.
    bool startWifi();
    bool startBle();
    // Releases the type's processor (on its queue when that runs, waited for). Always true.
    bool stopWifi();
    bool stopBle();
    // Stops and empties the three queues, drops the platform location-estimate registration and releases
    // both processors.
    void stopExecutorsAndListeners();

    // A processor's result; null or empty results are ignored.
    void onRssWifiPositions(std::shared_ptr<const RssPositions> positions) override;
    void onRssBlePositions(std::shared_ptr<const RssPositions> positions) override;
    // The platform's own location estimate, plotted when the Wi-Fi ellipse plot is on.
    void onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> position) override;

    // Broadcasts the result to the type's listeners, then plots and records the current floor's position.
    void notifyObservers_rssPositions(const std::shared_ptr<const RssPositions>& positions, bool isWifi);
    // Posts the position's ellipse plot on the plot queue.
    void plotRssLocations(bool isWifi, std::shared_ptr<const IPosition> position);

    using Observable<IRssWifiPositionListener>::registerObserver;
    using Observable<IRssWifiPositionListener>::unRegisterObserver;
    using Observable<IRssBlePositionListener>::registerObserver;
    using Observable<IRssBlePositionListener>::unRegisterObserver;

    // The building the processors are initialised for (-1 before the first configuration with a type on).
    int getBuildingId() const { return building_id_.load(); }
    // The type's processor, null when the type is off. The pointer stays valid until the next
    // configuration or stop; for inspection only.
    const WirelessRssProcessing* getWifiProcessor() const;
    const WirelessRssProcessing* getBleProcessor() const;

  private:
    // The start and stop of one type (`wifi` true for Wi-Fi), on that type's queue.
    bool startType(bool wifi);
    bool stopType(bool wifi);
    void startTask(bool wifi);
    // Takes the type's processor out under the lock, so that it is destroyed outside it.
    std::unique_ptr<WirelessRssProcessing> takeProcessor(bool wifi);
    void registerCoreLocationListener();
    void unRegisterCoreLocationListener();

    IDataSourceListeners* const data_sources_;
    IDataProcessingListeners* const data_processing_listeners_;
    std::atomic<int> building_id_{-1};
    std::atomic<bool> being_destroyed_{false};

    // Guards the two processor pointers: they are replaced on the type's queue and read by the
    // inspection getters. A leaf lock, never held while a processor is built, called or destroyed.
    mutable Mutex processorsMutex_;
    std::unique_ptr<WirelessRssProcessing> wifi_processor_ VL_GUARDED_BY(processorsMutex_);
    std::unique_ptr<WirelessRssProcessing> ble_processor_ VL_GUARDED_BY(processorsMutex_);
};

}  // namespace VelnoraCpp
