#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ThrottleMode.h"

namespace VelnoraCpp {

class AssistedPositioningEvent;
class BleAdHocProp;
class BleData;
class LatLng;
class SensorData;
class WifiConnectivityState;
class WifiData;

// The feed face of the intake: how the engine facade hands every platform sample, scan, fix, peer packet,
// user answer and application transition to the intake. Implemented by the data-source manager; every
// operation may be called from any thread and returns after the sample has been handed on (broadcasts run
// on the calling thread unless the receiving manager says it posts to a queue). Scans are shared, constant
// lists of shared samples; the receiver never changes them.

// Wi-Fi and BLE scans, the Wi-Fi throttle mode, the connected access point and location fixes.
class ISignalDataSourceEvents {
  public:
    virtual ~ISignalDataSourceEvents() = default;

    // One Wi-Fi scan taken at `time_ms` (Unix milliseconds).
    virtual void onWifiDataEvent(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scan,
                                 double time_ms) = 0;
    // The platform's Wi-Fi scan throttling changed.
    virtual void updateThrottleStatus(ThrottleMode mode) = 0;
    // One BLE ranging result taken at `time_ms`.
    virtual void onBleDataEvent(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scan,
                                double time_ms) = 0;
    // The access point the phone is connected to changed.
    virtual void onWifiConnectivityUpdate(std::shared_ptr<const WifiConnectivityState> state) = 0;
    // An outdoor location fix: position in degrees, accuracy in metres.
    virtual void onGpsCellularDataEvent(double time_ms, std::shared_ptr<const LatLng> position,
                                        float accuracy) = 0;
    // A platform indoor fix with the floor's level (the venue's indoor-map ordinal).
    virtual void onGpsCellularDataEvent(double time_ms, std::shared_ptr<const LatLng> position,
                                        float accuracy, int32_t level) = 0;
};

// Motion and pressure samples.
class ISensorDataSourceEvents {
  public:
    virtual ~ISensorDataSourceEvents() = default;

    // One sample, already in engine units.
    virtual void addSensorData(const SensorData& sample) = 0;
};

// Application lifecycle transitions.
class IForegroundBackgroundDataSourceEvents {
  public:
    virtual ~IForegroundBackgroundDataSourceEvents() = default;

    virtual void onForeground() = 0;
    virtual void onBackground() = 0;
};

// Peer advertisements received over BLE.
class IBleAdHocDataSourceEvents {
  public:
    virtual ~IBleAdHocDataSourceEvents() = default;

    // One packet: what the scanner reported about it and its `length` bytes of service data (outside
    // input from any nearby sender; the receiver validates it).
    virtual void onBleAdHocDataReady(const BleAdHocProp& properties, const uint8_t* data,
                                     uint64_t length) = 0;
};

// The user's answers to assisted-positioning questions.
class IAssistedPositioningDataSourceEvents {
  public:
    virtual ~IAssistedPositioningDataSourceEvents() = default;

    virtual void onAssistedPositioningEvent(const AssistedPositioningEvent& event) = 0;
};

// The whole feed face.
class IDataSourceEvents : public ISignalDataSourceEvents,
                          public ISensorDataSourceEvents,
                          public IForegroundBackgroundDataSourceEvents,
                          public IBleAdHocDataSourceEvents,
                          public IAssistedPositioningDataSourceEvents {
  public:
    ~IDataSourceEvents() override = default;
};

}  // namespace VelnoraCpp
