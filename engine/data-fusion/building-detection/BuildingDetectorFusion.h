#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ThrottleMode.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/data-fusion/building-detection/BuildingDetector.h"
#include "engine/data-processing/beacon-proximity/OnBeaconProximityListener.h"
#include "engine/data-processing/gps/OnGpsCellularEventListener.h"
#include "engine/data-processing/wireless-rss/IRssSmoothBleListener.h"
#include "engine/data-processing/wireless-rss/IRssSmoothWifiListener.h"
#include "engine/data-sources/ble-ad-hoc/BleAdHocLocationListener.h"
#include "engine/data-sources/signals/gps-cellular/ICoreLocationEstimateIOSListener.h"
#include "engine/data-sources/signals/wifi-connectivity/IRawWifiConnectivity.h"
#include "engine/data-sources/signals/wireless-rss/IThrottleStatusListener.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

// The engine's building detector: it listens to every signal that tells whether the user is outside the
// venues, on a property or inside a building (processed platform fixes, the connected access point,
// smoothed Wi-Fi and BLE lists, throttle status, beacon positions, peer positions, the fused position and
// the platform's indoor estimate) and reports the location status and the nearby properties and
// buildings to the two listeners it is given.
//
// The decisions come with building detection. For now the detector registers with the bundles, reports
// an undetermined status when no property and building are current, and answers zone look-ups
// (BuildingDetector::getZone); its signal handlers take no decision yet.
//
// Threads: construction and destruction run on the owner's thread; the handlers are called on the
// producers' threads. Its queue runs the zone look-ups. The destructor must not run on that queue.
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

    // The signal handlers. Each returns at once: the decisions they feed come with building detection.
    void onProcessedGpsCellularEvent(const GpsPosition& position) override;
    void onRawWifiConnectivity(std::shared_ptr<const WifiConnectivityState> state) override;
    void onRssSmoothWifi(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp) override;
    void onThrottleStatusUpdate(ThrottleMode mode) override;
    void onRssSmoothBle(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp) override;
    void onBeaconProximity(std::shared_ptr<const BeaconPosition> position) override;
    void onBleAdHocLocationUpdate(std::shared_ptr<const IPosition> position, int32_t attenuation) override;
    void onPositionChange(std::shared_ptr<const IPosition> position) override;
    void onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> position) override;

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

    SerialExecutionQueue executor_{kLogTag};
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp
