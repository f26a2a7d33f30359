#pragma once

#include <optional>

#include "engine/core/Common.h"
#include "engine/data-sources/interfaces/IAssistedPositioningRequests.h"
#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class IAssistedFloorSelection;
class IAssistedPositioningDataSourceRequestEvents;
class IAssistedSelectedCurrentLocation;
class IAssistedSelectedNearbyEntity;
class IAssistedZoneChangeConfirmation;
class ICoreLocationEstimateIOSListener;
class IRawBleAdHocEventListener;
class IRawBleRssListener;
class IRawGpsCellularListener;
struct RawGpsCellularFix;
class IRawSensorListener;
class IRawWifiConnectivity;
class IRawWifiRssListener;
class ISensorSamplingFreqListener;
class IThrottleStatusListener;
class OnImmediateBackgroundListener;
class OnSustainedBackgroundListener;
class SensorDataListeningState;

// The registration face of the intake: how processing stages, analytics, calibration and data capture
// subscribe to what the intake broadcasts. Every register operation adds the listener (borrowed, never
// deleted) to the matching broadcast set, where a pointer is held at most once; every unregister operation
// removes it. Any thread may call them. Register after constructing the listener and unregister before
// destroying it.

// Location fixes, the connected access point, Wi-Fi scans, the throttle mode, BLE scans and platform
// indoor fixes.
class ISignalDataSourceListeners {
  public:
    virtual ~ISignalDataSourceListeners() = default;

    virtual void registerRawGpsCellularListener(IRawGpsCellularListener* listener) = 0;
    virtual void unRegisterRawGpsCellularListener(IRawGpsCellularListener* listener) = 0;
    // The latest location fix the intake broadcast, whether or not a listener heard it; empty before the
    // first. A stage that starts listening takes a fix that arrived just before it from here.
    virtual std::optional<RawGpsCellularFix> latestRawGpsCellularFix() const = 0;
    virtual void registerWifiConnectivityListener(IRawWifiConnectivity* listener) = 0;
    virtual void unRegisterWifiConnectivityListener(IRawWifiConnectivity* listener) = 0;
    virtual void registerWifiDataListener(IRawWifiRssListener* listener) = 0;
    virtual void unRegisterWifiDataListener(IRawWifiRssListener* listener) = 0;
    virtual void registerThrottleStatusListener(IThrottleStatusListener* listener) = 0;
    virtual void unRegisterThrottleStatusListener(IThrottleStatusListener* listener) = 0;
    virtual void registerBleDataListener(IRawBleRssListener* listener) = 0;
    virtual void unRegisterBleDataListener(IRawBleRssListener* listener) = 0;
    virtual void registerCoreLocationEstimateIOSListener(ICoreLocationEstimateIOSListener* listener) = 0;
    virtual void unRegisterCoreLocationEstimateIOSListener(ICoreLocationEstimateIOSListener* listener) = 0;
};

// Raw and smoothed motion and pressure samples.
class ISensorDataSourceListeners {
  public:
    virtual ~ISensorDataSourceListeners() = default;

    // Registers the state's listener for each sensor type the state names.
    virtual void registerSensorDataListener(const SensorDataListeningState& state) = 0;
    // Removes the listener from every sensor type.
    virtual void unRegisterSensorDataListener(IRawSensorListener* listener) = 0;
};

// The estimated sampling rates of the sensors.
class ISensorDataSourceSamplingFreqListeners {
  public:
    virtual ~ISensorDataSourceSamplingFreqListeners() = default;

    virtual void registerSensorDataSourceSamplingFreqListeners(ISensorSamplingFreqListener* listener) = 0;
    virtual void unRegisterSensorDataSourceSamplingFreqListeners(ISensorSamplingFreqListener* listener) = 0;
    // The last reported rate of `type` in Hz; empty when none was reported or the type is not a sensor
    // kind of the intake.
    virtual std::optional<float> getSensorSamplingFreq(Common::SensorType type) = 0;
};

// Application lifecycle events.
class IForegroundBackgroundDataSourceListeners {
  public:
    virtual ~IForegroundBackgroundDataSourceListeners() = default;

    virtual void registerImmediateBackgroundListener(OnImmediateBackgroundListener* listener) = 0;
    virtual void unRegisterImmediateBackgroundListener(OnImmediateBackgroundListener* listener) = 0;
    virtual void registerSustainedBackgroundListener(OnSustainedBackgroundListener* listener) = 0;
    virtual void unRegisterSustainedBackgroundListener(OnSustainedBackgroundListener* listener) = 0;
};

// Peer advertisements.
class IBleAdHocDataSourceListeners {
  public:
    virtual ~IBleAdHocDataSourceListeners() = default;

    virtual void registerBleAdHocDataListener(IRawBleAdHocEventListener* listener) = 0;
    virtual void unRegisterBleAdHocDataListener(IRawBleAdHocEventListener* listener) = 0;
};

// The user's answers, and the questions put to the user.
class IAssistedPositioningDataSourceListeners {
  public:
    virtual ~IAssistedPositioningDataSourceListeners() = default;

    virtual void registerAssistedZoneChangeConfirmationListener(
        IAssistedZoneChangeConfirmation* listener) = 0;
    virtual void unRegisterAssistedZoneChangeConfirmationListener(
        IAssistedZoneChangeConfirmation* listener) = 0;
    virtual void registerAssistedFloorSelectionListener(IAssistedFloorSelection* listener) = 0;
    virtual void unRegisterAssistedFloorSelectionListener(IAssistedFloorSelection* listener) = 0;
    virtual void registerAssistedSelectedNearbyEntityListener(IAssistedSelectedNearbyEntity* listener) = 0;
    virtual void unRegisterAssistedSelectedNearbyEntityListener(IAssistedSelectedNearbyEntity* listener) = 0;
    virtual void registerAssistedSelectedCurrentLocationListener(
        IAssistedSelectedCurrentLocation* listener) = 0;
    virtual void unRegisterAssistedSelectedCurrentLocationListener(
        IAssistedSelectedCurrentLocation* listener) = 0;
    virtual void registerAssistedPositioningDataSourceRequestEvents(
        IAssistedPositioningDataSourceRequestEvents* listener) = 0;
    virtual void unRegisterAssistedPositioningDataSourceRequestEvents(
        IAssistedPositioningDataSourceRequestEvents* listener) = 0;
};

// The whole registration face, which also carries the question interface of the positioning side.
class IDataSourceListeners : public ISignalDataSourceListeners,
                             public ISensorDataSourceListeners,
                             public ISensorDataSourceSamplingFreqListeners,
                             public IForegroundBackgroundDataSourceListeners,
                             public IBleAdHocDataSourceListeners,
                             public IAssistedPositioningRequests,
                             public IAssistedPositioningDataSourceListeners,
                             public virtual IBeingDestroyed {
  public:
    ~IDataSourceListeners() override = default;
};

}  // namespace VelnoraCpp
