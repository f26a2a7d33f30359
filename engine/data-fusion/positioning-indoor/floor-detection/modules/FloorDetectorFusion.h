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

    // ==== end floor-evidence: radio

    // ==== floor-evidence: satellite fixes and platform location (FloorDetectorFusionFixes.cpp)

    // ==== end floor-evidence: fixes

  private:
    // ==== floor-gate: private members and fields of the gate, heights and changes

    // ==== end floor-gate: private

    // ==== floor-evidence: private members and fields of radio and fixes

    // ==== end floor-evidence: private
};

}  // namespace VelnoraCpp
