#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ThrottleMode.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/data-fusion/building-detection/BuildingBufferManager.h"
#include "engine/data-fusion/building-detection/BuildingDetector.h"
#include "engine/data-fusion/building-detection/PropertyBuildingWeights.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DataSources.h"
#include "engine/data-processing/beacon-proximity/OnBeaconProximityListener.h"
#include "engine/data-processing/gps/OnGpsCellularEventListener.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/data-processing/wireless-rss/IRssSmoothBleListener.h"
#include "engine/data-processing/wireless-rss/IRssSmoothWifiListener.h"
#include "engine/data-sources/ble-ad-hoc/BleAdHocLocationListener.h"
#include "engine/data-sources/signals/gps-cellular/ICoreLocationEstimateIOSListener.h"
#include "engine/data-sources/signals/wifi-connectivity/IRawWifiConnectivity.h"
#include "engine/data-sources/signals/wireless-rss/IThrottleStatusListener.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Prob.h"
#include "engine/utils/math/SigmoidParams.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

// The engine's building detector: it decides whether the user is outside every property, on a property
// outside its buildings, or inside one building, and which. It listens to processed platform fixes, the
// connected access point, smoothed Wi-Fi and BLE lists, peer positions, the platform's indoor estimate and
// the engine's fused position; each signal becomes weights per nearby property and building, the weights
// become one evidence event for the building buffers, and the buffers' decision is reported as a location
// status (with an initialisation location when the building changes within a property). The first report
// always comes from a satellite fix.
//
// Threads: construction and destruction run on the owner's thread; the handlers are called on the
// producers' threads, copy their input into a task on the detector's queue and return. Every decision,
// buffer update and report (status and nearby changes) runs on that queue. The destructor must not run
// on that queue.
class BuildingDetectorFusion : public BuildingDetector,
                               public OnGpsCellularEventListener,
                               public IRawWifiConnectivity,
                               public IRssSmoothWifiListener,
                               public IThrottleStatusListener,
                               public IRssSmoothBleListener,
                               public OnBeaconProximityListener,
                               public BleAdHocLocationListener,
                               public PositioningListener,
                               public ICoreLocationEstimateIOSListener,
                               public virtual ILogTag {
  public:
    static constexpr char kLogTag[] = "BuildingDetectorFusion:";

    // Registers with each bundle that is set and not being destroyed: with the intake for the connected
    // access point, throttle status and the platform's indoor estimate; with the processing bundle for
    // processed fixes, smoothed Wi-Fi and BLE lists, beacon positions and peer positions; with the fusion
    // bundle for the fused position. Then, when Current::property_id and Current::building_id are both
    // negative and a status listener is set, reports to it, on this thread, a status with those ids,
    // state UNDETERMINED and probability 0.
    BuildingDetectorFusion(IDataSourceListeners* dataSourceListeners,
                           IDataProcessingListeners* dataProcessingListeners,
                           IDataFusionListeners* dataFusionListeners,
                           ILocationStatusChangeListener* locationStatusListener,
                           INearbyPropertiesBuildingsListener* nearbyPropertiesBuildingsListener);
    // Stops the queue, dropping its waiting tasks (and waiting for a running one), then unregisters from
    // the same bundles under the same tests. Must not run on the detector's own queue.
    ~BuildingDetectorFusion() override;

    // A new detector built with the five pointers: the building-detector loader that the engine wiring
    // installs for the indoor/outdoor processing manager.
    static std::unique_ptr<BuildingDetector> create(IDataSourceListeners* dataSourceListeners,
                                                    IDataProcessingListeners* dataProcessingListeners,
                                                    IDataFusionListeners* dataFusionListeners,
                                                    ILocationStatusChangeListener* locationStatusListener,
                                                    INearbyPropertiesBuildingsListener* nearbyListener);

    SerialExecutionQueue* getExecutor() override { return &executor_; }
    std::string getLogTag() const override { return kLogTag; }
    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }

    // The signal handlers. Each copies its input into a task on the queue and returns at once; beacon
    // proximity and throttle status change nothing. A fused position counts only once a first status has
    // been reported and `ownPositionDelay_` has passed since construction.
    void onProcessedGpsCellularEvent(const GpsPosition& position) override;
    void onRawWifiConnectivity(std::shared_ptr<const WifiConnectivityState> state) override;
    void onRssSmoothWifi(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp) override;
    void onThrottleStatusUpdate(ThrottleMode mode) override;
    void onRssSmoothBle(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp) override;
    void onBeaconProximity(std::shared_ptr<const BeaconPosition> position) override;
    void onBleAdHocLocationUpdate(std::shared_ptr<const IPosition> position, int32_t attenuation) override;
    void onPositionChange(std::shared_ptr<const IPosition> position) override;
    void onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> position) override;

    // Feeds one source's weights (one entry per property) to the building buffers as one event of
    // normalised probabilities and reports the outcome. Empty weights count only from GPS, as "no
    // property near" at probability 1; weights that sum to 0 (or are not finite) change nothing. On the
    // queue.
    void update(DataSources source, const std::vector<PropertyBuildingWeights>& weights, double timestamp,
                std::shared_ptr<const LocationStatus::InitLoc> initLoc);
    // Reports (`propertyId`, `buildingId`) with `prob` to the status listener, with the computed
    // initialisation location or else `initLoc`, and makes it the current zone. Nothing before the first
    // report unless `source` is GPS. On the queue.
    void initializeIfNecessary(int32_t propertyId, int32_t buildingId, Prob prob, DataSources source,
                               double timestamp, std::shared_ptr<const LocationStatus::InitLoc> initLoc);
    // Whether the source may make the first report: only GPS.
    static bool isDataSourceValidInit(DataSources source);

    // The building buffers, for reading on the queue (tests drain it first).
    const BuildingBufferManager& getBuildingBufferManager() const { return buildingBufferManager_; }

    // ==== building-weights: weights from satellite fixes (BuildingDetectorFusionGps.cpp)

    // ==== end building-weights: gps

    // ==== building-weights: weights from radio, peers and platform fixes (BuildingDetectorFusionSignals.cpp)

    // ==== end building-weights: signals

    // ==== building-weights: initialisation location on a building change (BuildingDetectorFusionInitLoc.cpp)

    // ==== end building-weights: initloc

  private:
    // ==== building-weights: private members and fields

    // ==== end building-weights: private

    // Whether the bundle is set and not being destroyed.
    static bool isLive(const IBeingDestroyed* bundle);
    void registerWithBundles();
    void unRegisterFromBundles();

    // Queues `task` on `executor_` as `name`, at the priority the queue never drops for length.
    void post(const char* name, std::function<void()> task);
    // The own-position rule (task "043"): a position in the current zone moves only `curFloorId_`; one
    // in another zone becomes evidence from INDOOR_TO_OUTDOOR, OUTDOOR_TO_INDOOR or BUILDING_TO_BUILDING.
    void processOwnPosition(const IPosition& position);

    // Fields. The two atomics and `creationTime_` are also read by the handlers on the producers'
    // threads; everything after them is used only on `executor_`.
    SerialExecutionQueue executor_{kLogTag};
    std::atomic<bool> beingDestroyed_{false};
    // Unix milliseconds at the end of construction.
    std::atomic<double> creationTime_{0.0};
    // Own positions are ignored until this long (ms) after `creationTime_`.
    const float ownPositionDelay_ = 15000.0F;
    // Set once a first status has been reported; written on `executor_`.
    std::atomic<bool> initialized_{false};
    // An unchanged zone is reported again only when an update's time exceeds `lastReportTime_` by more
    // than `reportInterval_` ms. Nothing stores the report time, so every update reports: the status
    // listener hears the current probability with every piece of evidence.
    double lastReportTime_ = 0.0;
    const float reportInterval_ = 1000.0F;
    const bool bufferDetailedDebug_ = false;
    BuildingBufferManager buildingBufferManager_;
    // RSS bounds (dBm) of the BLE and Wi-Fi sigmoid weights; the Wi-Fi pair follows the building weighed.
    float bleMaxRss_ = -80.0F;
    float bleMinRss_ = -110.0F;
    float wifiMaxRss_ = -50.0F;
    float wifiMinRss_ = -90.0F;
    // Accuracy (m) from which a satellite fix counts as coarse.
    float gpsLargeSigma_ = 20.0F;
    SigmoidParams wifiSigmoidParams_;
    SigmoidParams bleSigmoidParams_;
    // The last reported property and building, and the floor of the last own position in that zone.
    int32_t curPropertyId_ = -1;
    int32_t curBuildingId_ = -1;
    int32_t curFloorId_ = -1;
    // Building id (outside as -1) to the floors that the entrances near the user reach; rebuilt with every
    // satellite fix.
    std::unordered_map<int32_t, std::vector<int32_t>> nearbyTransitionZones_;
};

}  // namespace VelnoraCpp
