#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/analytics/AnalyticsPackageTimer.h"
#include "engine/analytics/BundleRegistration.h"
#include "engine/analytics/models/PosAnalyticsContainer.h"
#include "engine/core/models/interfaces/IDataFusionListeners.h"
#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmInitializationListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmResetListener.h"
#include "engine/data-processing/beacon-proximity/OnBeaconProximityListener.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/IPossibleFloorChangeListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/IRelativeHeightChangeListener.h"
#include "engine/data-processing/gps/OnGpsCellularEventListener.h"
#include "engine/data-sources/assisted-positioning/IAssistedPositioningDataSourceRequestEvents.h"
#include "engine/data-sources/assisted-positioning/OnAssistedPositioningStatusUpdate.h"
#include "engine/data-sources/background/OnImmediateBackgroundListener.h"
#include "engine/data-sources/ble-ad-hoc/BleAdHocLocationListener.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/signals/gps-cellular/ICoreLocationEstimateIOSListener.h"
#include "engine/data-sources/signals/wifi-connectivity/IRawWifiConnectivity.h"
#include "engine/data-sources/signals/wireless-rss/IRawBleRssListener.h"
#include "engine/data-sources/signals/wireless-rss/IRawWifiRssListener.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class AnalyticsCallback;
class IVelnoraManagers;

// Records what the engine saw and decided while it positions the user into the positioning-analytics
// package (PosAnalyticsContainer): raw scans (at most one per 500 ms of each kind), the connected access
// point, platform fixes, steps, floor and height changes, beacon and peer positions, the platform's indoor
// estimate, fused positions, location status, filter (re)initialisations, foreground and background moves
// and the assisted-positioning dialogue. While collection runs it is
// registered with the listener bundles the service manager hands it, and every 120 s it hands the package to
// the host's analytics callback once the package has reached 10000 bytes; stopping collection hands over what
// remains, whatever its size.
//
// Threads: the listener operations run on the broadcasting threads; they stamp the time and post a task
// on the manager's queue ("PosAnalyticsManager:"), which records. `setEnabled` posts task "10", which
// starts or stops collection on the queue. `startAnalyticsCollection`, `stopAnalyticsCollection` and
// `sendPackage` run on their caller's thread (the queue, or the data-capture replay's). `containerMutex_`
// guards the package; the bundle registrations have their own locks (a bundle handed over while
// collection runs is registered with at once, so restarted location services are recorded again). The
// scan throttle's last times are atomics claimed by compare-and-swap. The setters are plain stores.
//
// Lifecycle: made by the facade. The destructor stops the timer, unregisters, lets the queue run what was
// recorded before, and then hands the package over one last time, so no record is lost.
class PosAnalyticsManager : public ILocationStatusChangeListener,
                            public OnImmediateBackgroundListener,
                            public OnAlgorithmInitializationListener,
                            public OnAlgorithmResetListener,
                            public IRawWifiConnectivity,
                            public IRawWifiRssListener,
                            public IRawBleRssListener,
                            public OnGpsCellularEventListener,
                            public RealTimeStepListener,
                            public IPossibleFloorChangeListener,
                            public BleAdHocLocationListener,
                            public OnBeaconProximityListener,
                            public IRelativeHeightChangeListener,
                            public ICoreLocationEstimateIOSListener,
                            public PositioningListener,
                            public OnAssistedPositioningStatusUpdate,
                            public IAssistedPositioningDataSourceRequestEvents,
                            public virtual ILogTag {
  public:
    // Prefix of the manager's log lines and name of its queue.
    static constexpr char kLogTag[] = "PosAnalyticsManager:";

    // Names of the tasks.
    static constexpr char kTaskSetEnabled[] = "10";
    static constexpr char kTaskTimer[] = "40";
    static constexpr char kTaskLocationStatus[] = "50";
    static constexpr char kTaskForegroundBackground[] = "60";
    static constexpr char kTaskAlgorithmInitialization[] = "80";
    static constexpr char kTaskAlgorithmReset[] = "90";
    static constexpr char kTaskWifiConnectivity[] = "100";
    static constexpr char kTaskWifiScan[] = "110";
    static constexpr char kTaskBleScan[] = "120";
    static constexpr char kTaskGps[] = "130";
    static constexpr char kTaskStep[] = "140";
    static constexpr char kTaskFloorChange[] = "150";
    static constexpr char kTaskFloorChangeStarted[] = "160";
    static constexpr char kTaskFloorChangeEnded[] = "170";
    static constexpr char kTaskBleAdHoc[] = "180";
    static constexpr char kTaskBeaconProximity[] = "190";
    static constexpr char kTaskCoreLocationEstimate[] = "210";
    static constexpr char kTaskRelativeHeight[] = "216";
    static constexpr char kTaskPosition[] = "220";
    static constexpr char kTaskZoneChangeConfirmation[] = "230";
    static constexpr char kTaskFloorSelection[] = "240";
    static constexpr char kTaskSelectedNearbyEntity[] = "250";
    static constexpr char kTaskSelectedCurrentLocation[] = "260";
    static constexpr char kTaskRequestZoneChange[] = "270";
    static constexpr char kTaskRequestNearbyEntities[] = "280";

    // The least time between two recorded scans of one kind (ms of arrival time).
    static constexpr float kScanRecordInterval_ms = 500.0F;

    // Disabled, not registered, timer stopped, every pointer null.
    PosAnalyticsManager();
    ~PosAnalyticsManager() override;

    PosAnalyticsManager(const PosAnalyticsManager&) = delete;
    PosAnalyticsManager& operator=(const PosAnalyticsManager&) = delete;

    bool isBeingDestroyed() const override;
    std::string getLogTag() const override;

    // The facade's registry (borrowed; may be null): collection asks its session manager to send the
    // session record.
    void setVelnoraManagers(IVelnoraManagers* managers);
    // The host's receiver of packages (borrowed; null drops them).
    void setAnalyticsCallback(AnalyticsCallback* callback);
    // The listener bundles (borrowed; null detaches). While collection runs, the manager unregisters from
    // the bundle it replaces and registers with the new one.
    void setDataSourceListeners(IDataSourceListeners* listeners);
    void setDataProcessingListeners(IDataProcessingListeners* listeners);
    void setDataFusionListeners(IDataFusionListeners* listeners);

    // Task "10": starts (true) or stops (false) collection when the value differs from the last one.
    void setEnabled(bool enabled);
    // Seeds the package with the current property and building, registers with the bundles, asks the
    // session manager to send the session and starts the 120 s timer (restarting a running one).
    void startAnalyticsCollection();
    // Stops the timer, sends the package whatever its size and unregisters from the bundles.
    void stopAnalyticsCollection();
    // Serialises the package (emptying it) and hands it to the host keyed by the property current after
    // the re-seeding; without a callback the package is dropped. Logs "%s package sent" or "%s package
    // skipped due to null callback".
    void sendPackage();

    // Listener operations: each stamps the arrival time where the record needs it and posts one record
    // task (tags above); a null event posts nothing. A raw scan arriving less than 500 ms after the last
    // recorded one of its kind is dropped without moving that time.
    void onLocationStatusChange(std::shared_ptr<const LocationStatus> status) override;
    void onImmediateBackgroundEvent(bool isForeground) override;
    void onAlgorithmInitialization(const AlgorithmInitializationEvent& event) override;
    void onAlgorithmReset(const AlgorithmInitializationEvent& event) override;
    void onRawWifiConnectivity(std::shared_ptr<const WifiConnectivityState> state) override;
    void onRssRawWifi(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scan,
                      double time) override;
    void onRssRawBle(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scan, double time) override;
    void onProcessedGpsCellularEvent(const GpsPosition& position) override;
    void onRealTimeStep(std::shared_ptr<const Step> step) override;
    void onPossibleFloorChangeOccurred(const FloorChange& change) override;
    void onPossibleFloorChangeStarted(FloorChange::Direction direction) override;
    void onPossibleFloorChangeEnded(FloorChangeValidity validity) override;
    void onBleAdHocLocationUpdate(std::shared_ptr<const IPosition> position, int32_t value) override;
    void onBeaconProximity(std::shared_ptr<const BeaconPosition> position) override;
    void onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> position) override;
    void onRelativeHeightChange(RelativeHeightChangeSource source, float deltaHeight,
                                double timestamp) override;
    void onPositionChange(std::shared_ptr<const IPosition> position) override;
    void onZoneChangeConfirmation(std::shared_ptr<const ZoneChangeConfirmationResponse> response) override;
    void onAssistedFloorSelectionEvent(int32_t floorId) override;
    void onSelectedNearbyEntity(std::shared_ptr<const EntityZone> entityZone) override;
    void onSelectedCurrentLocation(std::shared_ptr<const CurrentLocationEvent> event) override;
    void onRequestZoneChangeConfirmation(std::shared_ptr<ZoneChangeConfirmationRequest> request) override;
    void onRequestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list) override;

  private:
    // Runs `record` on the package, on the queue.
    void postRecord(const char* task, std::function<void(PosAnalyticsContainer&)> record);
    // Whether a scan arriving now may be recorded; claims `lastRecordTime` when it may.
    static bool claimScan(std::atomic<double>& lastRecordTime);

    // Declared first so that it is destroyed last.
    SerialExecutionQueue executionQueue_;
    std::atomic<IVelnoraManagers*> managers_{nullptr};
    std::atomic<AnalyticsCallback*> analyticsCallback_{nullptr};
    // Read and written only by task "10".
    std::atomic<bool> isEnabled_{false};
    std::atomic<bool> beingDestroyed_{false};
    Mutex containerMutex_;
    PosAnalyticsContainer container_ VL_GUARDED_BY(containerMutex_);
    BundleRegistration<IDataSourceListeners> dataSourceListeners_;
    BundleRegistration<IDataProcessingListeners> dataProcessingListeners_;
    BundleRegistration<IDataFusionListeners> dataFusionListeners_;
    AnalyticsPackageTimer timer_;
    // Arrival times (Unix ms) of the last recorded scan of each kind.
    std::atomic<double> lastWifiRecordTime_{0.0};
    std::atomic<double> lastBleRecordTime_{0.0};
};

}  // namespace VelnoraCpp
