#pragma once

#include <optional>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class BleAdHocLocationListener;
class FloorChange;
class HeadingData;
class IMagneticDataReadyListener;
class ILocationStatusChangeListener;
class INearbyPropertiesBuildingsListener;
class IPlacementChangeListener;
class IPossibleFloorChangeListener;
class IRelativeHeightChangeListener;
class IRssBlePositionListener;
class IRssSmoothBleListener;
class IRssSmoothWifiListener;
class IRssWifiPositionListener;
class IsMovingListener;
class OnBeaconProximityListener;
class OnGpsCellularEventListener;
class OnHeadingEstimateListener;
class OnPossibleDeltaHeightEventListener;
class OnTurnDetectedListener;
class OnWifiConnectivityUpdateListener;
class RealTimeStepListener;
class StableHeightChangeEvent;
class TrajectoryGraphListener;

// The sub-bundles of the data-processing hub's registration bundle, one per processing stage. Each
// register operation adds the listener (borrowed, never deleted) to the broadcast set of the stage that
// serves it, where a pointer is held at most once; its unregister twin removes it. When the stage does
// not exist or is being destroyed, both do nothing.

class IDataProcessingBeaconProximityListeners {
  public:
    virtual ~IDataProcessingBeaconProximityListeners() = default;
    // Beacon cluster hits and positions of every smoothed BLE batch.
    virtual void registerBeaconProximityListener(OnBeaconProximityListener* listener) = 0;
    virtual void unRegisterBeaconProximityListener(OnBeaconProximityListener* listener) = 0;
};

class IDataProcessingBleAdHocListeners {
  public:
    virtual ~IDataProcessingBleAdHocListeners() = default;
    // The position estimate made from nearby devices' advertisements.
    virtual void registerBleAdHocListener(BleAdHocLocationListener* listener) = 0;
    virtual void unRegisterBleAdHocListener(BleAdHocLocationListener* listener) = 0;
};

class IDataProcessingDeadReckoningListeners {
  public:
    virtual ~IDataProcessingDeadReckoningListeners() = default;
    // Every real-time step.
    virtual void registerStepListener(RealTimeStepListener* listener) = 0;
    virtual void unRegisterStepListener(RealTimeStepListener* listener) = 0;
    // The stationary or walking verdict of the step detector.
    virtual void registerIsMovingListener(IsMovingListener* listener) = 0;
    virtual void unRegisterIsMovingListener(IsMovingListener* listener) = 0;
    // Changes of how the phone is carried.
    virtual void registerPlacementChangeListener(IPlacementChangeListener* listener) = 0;
    virtual void unRegisterPlacementChangeListener(IPlacementChangeListener* listener) = 0;
    // The phone-heading estimates of heading tracking.
    virtual void registerHeadingEstimateListener(OnHeadingEstimateListener* listener) = 0;
    virtual void unRegisterHeadingEstimateListener(OnHeadingEstimateListener* listener) = 0;
    // Completed turns and changes of the walking motion type.
    virtual void registerTurnDetectedListener(OnTurnDetectedListener* listener) = 0;
    virtual void unRegisterTurnDetectedListener(OnTurnDetectedListener* listener) = 0;
    // The graph of walked segments.
    virtual void registerTrajectoryGraphListener(TrajectoryGraphListener* listener) = 0;
    virtual void unRegisterTrajectoryGraphListener(TrajectoryGraphListener* listener) = 0;
    // Batches of per-step magnetic summaries.
    virtual void registerMagneticDataReadyListener(IMagneticDataReadyListener* listener) = 0;
    virtual void unRegisterMagneticDataReadyListener(IMagneticDataReadyListener* listener) = 0;
    // The phone's current heading and its accuracy (radians) when dead reckoning has one; empty without
    // a dead-reckoning stage. Any thread.
    virtual std::optional<HeadingData> getCurPhoneHeading() const = 0;
    // The height change in progress as the height tracker sees it (from its start to now); empty without
    // a dead-reckoning stage or height controller, while it is being destroyed, or when no change has
    // started. Any thread.
    virtual std::optional<StableHeightChangeEvent> getCurTransitionStatus() const = 0;
    // Dead reckoning's classification of a height change into a floor change with its candidates; empty
    // without a dead-reckoning stage or when it is no floor change. Any thread; no listener is called.
    virtual std::optional<FloorChange> getPossibleFloorChangeEvent(
        const StableHeightChangeEvent& event) const = 0;
};

// Served by the dead-reckoning stage's height tracking (not by the barometer-landmark stage).
class IDataProcessingDeltaHeightListeners {
  public:
    virtual ~IDataProcessingDeltaHeightListeners() = default;
    // The possible floor changes of the height tracker: started, ended and occurred.
    virtual void registerFloorChangeListener(IPossibleFloorChangeListener* listener) = 0;
    virtual void unRegisterFloorChangeListener(IPossibleFloorChangeListener* listener) = 0;
    // The user's running height relative to the tracker's reference.
    virtual void registerRelativeHeightChangeListener(IRelativeHeightChangeListener* listener) = 0;
    virtual void unRegisterRelativeHeightChangeListener(IRelativeHeightChangeListener* listener) = 0;
};

class IDataProcessingGpsCellularListeners {
  public:
    virtual ~IDataProcessingGpsCellularListeners() = default;
    // Every processed platform fix.
    virtual void registerGpsCellularListener(OnGpsCellularEventListener* listener) = 0;
    virtual void unRegisterGpsCellularListener(OnGpsCellularEventListener* listener) = 0;
};

class IDataProcessingIndoorOutdoorListeners {
  public:
    virtual ~IDataProcessingIndoorOutdoorListeners() = default;
    // The building detector's location statuses.
    virtual void registerIndoorOutdoorListener(ILocationStatusChangeListener* listener) = 0;
    virtual void unRegisterIndoorOutdoorListener(ILocationStatusChangeListener* listener) = 0;
    // Properties and buildings entering and leaving the neighbourhood.
    virtual void registerNearbyPropertiesBuildingsListener(INearbyPropertiesBuildingsListener* listener) = 0;
    virtual void unRegisterNearbyPropertiesBuildingsListener(
        INearbyPropertiesBuildingsListener* listener) = 0;
};

class IDataProcessingBarometerLandmarkListeners {
  public:
    virtual ~IDataProcessingBarometerLandmarkListeners() = default;
    // The barometric height changes matched against the floor's barometer landmarks.
    virtual void registerDeltaHeightChangeListener(OnPossibleDeltaHeightEventListener* listener) = 0;
    virtual void unRegisterDeltaHeightChangeListener(OnPossibleDeltaHeightEventListener* listener) = 0;
};

class IDataProcessingWifiConnectivityListeners {
  public:
    virtual ~IDataProcessingWifiConnectivityListeners() = default;
    // The connected access point located in the map data, with its hand-offs.
    virtual void registerWifiConnectivityListener(OnWifiConnectivityUpdateListener* listener) = 0;
    virtual void unRegisterWifiConnectivityListener(OnWifiConnectivityUpdateListener* listener) = 0;
};

class IDataProcessingSmoothWirelessRssListeners {
  public:
    virtual ~IDataProcessingSmoothWirelessRssListeners() = default;
    // The smoothed BLE and Wi-Fi lists.
    virtual void registerSmoothBleListener(IRssSmoothBleListener* listener) = 0;
    virtual void unRegisterSmoothBleListener(IRssSmoothBleListener* listener) = 0;
    virtual void registerSmoothWifiListener(IRssSmoothWifiListener* listener) = 0;
    virtual void unRegisterSmoothWifiListener(IRssSmoothWifiListener* listener) = 0;
};

class IDataProcessingWirelessRssPositionListeners {
  public:
    virtual ~IDataProcessingWirelessRssPositionListeners() = default;
    // The per-floor BLE and Wi-Fi fingerprint positions.
    virtual void registerBleRssPositionListener(IRssBlePositionListener* listener) = 0;
    virtual void unRegisterBleRssPositionListener(IRssBlePositionListener* listener) = 0;
    virtual void registerWifiRssPositionListener(IRssWifiPositionListener* listener) = 0;
    virtual void unRegisterWifiRssPositionListener(IRssWifiPositionListener* listener) = 0;
};

class IDataProcessingWirelessRssListeners : public IDataProcessingSmoothWirelessRssListeners,
                                            public IDataProcessingWirelessRssPositionListeners {
  public:
    ~IDataProcessingWirelessRssListeners() override = default;
};

// The data-processing hub's registration bundle of processing outputs, handed to the processing stages
// and to the modules that listen to them as a pointer that may be null. Callers check
// `isBeingDestroyed()` before they register or unregister.
class IDataProcessingListeners : public virtual IBeingDestroyed,
                                 public IDataProcessingBeaconProximityListeners,
                                 public IDataProcessingBleAdHocListeners,
                                 public IDataProcessingDeadReckoningListeners,
                                 public IDataProcessingDeltaHeightListeners,
                                 public IDataProcessingGpsCellularListeners,
                                 public IDataProcessingIndoorOutdoorListeners,
                                 public IDataProcessingBarometerLandmarkListeners,
                                 public IDataProcessingWifiConnectivityListeners,
                                 public IDataProcessingWirelessRssListeners {
  public:
    ~IDataProcessingListeners() override = default;
};

}  // namespace VelnoraCpp
