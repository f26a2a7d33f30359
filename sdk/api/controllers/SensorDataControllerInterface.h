#pragma once

// The host's door to the phone's motion sensors: which ones the device lacks, the last accuracy reported
// for each, and listeners for both. Every operation runs synchronously on the caller's thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/converter/VLEnumConverter.h"
#include "sdk/api/listeners/MissingSensorObserversManager.h"
#include "sdk/api/listeners/SensorAccuracyObserversManager.h"

namespace Velnora {

class SensorDataControllerInterface {
  public:
    virtual ~SensorDataControllerInterface() = default;

    // The names of the motion sensors the device lacks ("ACCELEROMETER", "GYROSCOPE", "GRAVITY",
    // "BAROMETER", "MAGNETOMETER", in that order); empty when none is missing.
    virtual std::vector<std::string> getMissingSensors() = 0;
    // The last accuracy level reported for `sensorType`; nothing when none was.
    virtual std::optional<int64_t> getSensorAccuracy(EnumSensorType sensorType) = 0;
    virtual void addMissingSensorsListener(std::shared_ptr<MissingSensorsListener> listener) = 0;
    virtual void removeMissingSensorsListener(const std::shared_ptr<MissingSensorsListener>& listener) = 0;
    // `listener` hears the accuracy reports of `sensorType` only.
    virtual void addSensorAccuracyListener(std::shared_ptr<SensorAccuracyListener> listener,
                                           EnumSensorType sensorType) = 0;
    virtual void removeSensorAccuracyListener(const std::shared_ptr<SensorAccuracyListener>& listener,
                                              EnumSensorType sensorType) = 0;
};

}  // namespace Velnora
