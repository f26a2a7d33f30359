#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetector.h"
#include "engine/data-processing/beacon-proximity/OnBeaconProximityListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/IPossibleFloorChangeListener.h"
#include "engine/data-processing/gps/OnGpsCellularEventListener.h"
#include "engine/data-processing/wireless-rss/IRssBlePositionListener.h"
#include "engine/data-processing/wireless-rss/IRssSmoothBleListener.h"
#include "engine/data-processing/wireless-rss/IRssSmoothWifiListener.h"
#include "engine/data-processing/wireless-rss/IRssWifiPositionListener.h"
#include "engine/data-sources/ble-ad-hoc/BleAdHocLocationListener.h"
#include "engine/data-sources/sensors/ISensorSamplingFreqListener.h"
#include "engine/data-sources/signals/gps-cellular/ICoreLocationEstimateIOSListener.h"
#include "engine/data-sources/signals/wifi-connectivity/OnWifiConnectivityUpdateListener.h"
#include "engine/utils/tools/ILogTag.h"

namespace VelnoraCpp {

// The floor detector of one building: it decides on which floor the user is from the evidence of every
// source, kept in its floor buffers, and is the single gate (`initializeIfNecessary`) through which the
// particle filter is started or reset on a floor.
//
// Threads: every state change runs as a task on the detector's serial queue; the listener entry points
// copy their input into a task and return.
class FloorDetectorFusion : public FloorDetector,
                            public IRssSmoothWifiListener,
                            public IRssSmoothBleListener,
                            public IRssWifiPositionListener,
                            public IRssBlePositionListener,
                            public IPossibleFloorChangeListener,
                            public OnWifiConnectivityUpdateListener,
                            public OnBeaconProximityListener,
                            public BleAdHocLocationListener,
                            public OnGpsCellularEventListener,
                            public ICoreLocationEstimateIOSListener,
                            public ISensorSamplingFreqListener {
  public:
    static const std::string kLogTag;

    FloorDetectorFusion(int32_t pId, int32_t bId, OnAlgorithmInitializationListener* initListener,
                        OnAlgorithmZoneChecker* zoneChecker, IDataSourceListeners* dataSourceListeners,
                        IDataProcessingListeners* dataProcessingListeners,
                        IAssistedPositioningRequests* assistedRequests);
    ~FloorDetectorFusion() override;

    // ==== floor-gate: construction, the gate, user input, building entrance, barometer mode
    // ==== (FloorDetectorFusion.cpp)

    // ==== end floor-gate: gate

    // ==== floor-gate: floor tables and barometric checks (FloorDetectorFusionHeights.cpp)

    // ==== end floor-gate: heights

    // ==== floor-gate: floor changes and transition validation (FloorDetectorFusionChanges.cpp)

    // ==== end floor-gate: changes

    // ==== floor-evidence: smoothed scans, fingerprint positions, connectivity, beacons, peers
    // ==== (FloorDetectorFusionRadio.cpp)

    // A smoothed Wi-Fi (task "4") or BLE (task "8") scan: its maximum-likelihood floor density becomes
    // WIFI_RSS_DATA or BLE_RSS_DATA evidence. An empty scan is ignored; never starts the filter.
    void onRssSmoothWifi(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp) override;
    void onRssSmoothBle(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp) override;
    // Fingerprint positions per floor (tasks "655" Wi-Fi, "5441" BLE): evidence with each floor's
    // probability, then an offer to initialise at the decided floor's position. Ignored without floors.
    void onRssWifiPositions(std::shared_ptr<const RssPositions> positions) override;
    void onRssBlePositions(std::shared_ptr<const RssPositions> positions) override;
    // The connected access point (task "544"): its floor probabilities, and its placement on the decided
    // floor as the initialisation offer. Ignored unless connected.
    void onWifiConnectivityUpdate(std::shared_ptr<const ConnectedAccessPointInfo> info) override;
    // Beacon cluster hits per floor (task "7"): each floor's share of the first hit counts.
    void onBeaconProximity(std::shared_ptr<const BeaconPosition> position) override;
    // A peer device's position (task "232", only while the peer listener runs): its floor with
    // probability 1, close range when `value` is at most `bleAdHocCloseRange`. A position that is not
    // finite or names a floor the building does not have is refused.
    void onBleAdHocLocationUpdate(std::shared_ptr<const IPosition> position, int32_t value) override;

    // ==== end floor-evidence: radio

    // ==== floor-evidence: satellite fixes and platform location (FloorDetectorFusionFixes.cpp)

    // A processed satellite or cellular fix (task "278"): the entrance, boundary, default-floor or
    // nearby-entity path, chosen by the age of the session, the location services and this detector.
    void onProcessedGpsCellularEvent(const GpsPosition& position) override;
    // The platform's indoor estimate with a floor above 0 (an unnamed task): IMDF_WIFI_POSITION evidence;
    // a new floor that the height change in progress confirms is decided at once.
    void onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> position) override;
    // The three paths of a fix; run inside task "278".
    void processGpsCellularByBuildingEntrances(const IMercatorTime& fix);
    void processGpsCellularByFloorBoundary(const IMercatorTime& fix);
    void processGpsCellularInitDefaultFloor(const IMercatorTime& fix);

    // ==== end floor-evidence: fixes

  private:
    // ==== floor-gate: private members and fields of the gate, heights and changes

    // ==== end floor-gate: private

    // ==== floor-evidence: private members and fields of radio and fixes

    // The smoothed-scan task of either radio type.
    void processRssSmooth(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp, bool isWifi);
    // The fingerprint-position task of either radio type, and its initialiser.
    void processRssPositions(const RssPositions& positions, bool isWifi);
    void initializeFromRssPositions(const RssPositions& positions, int32_t floorId, bool isWifi);
    void processWifiConnectivity(const ConnectedAccessPointInfo& info);
    void processBeaconProximity(const BeaconPosition& position);
    void processBleAdHocLocation(const std::shared_ptr<const IPosition>& position, int32_t value);
    void processGpsCellular(const GpsPosition& position);
    void processCoreLocationEstimate(const std::shared_ptr<const IPosition>& position);

    // The handlers' thresholds and `nearbyEntityListRequested` are among the detector's fields above.

    // ==== end floor-evidence: private
};

}  // namespace VelnoraCpp
