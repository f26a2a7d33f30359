#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Common.h"

namespace VelnoraCpp {

// The host's motion capture (accelerometer, gyroscope, magnetometer, barometer and the platform's fused
// streams), switched on and off by the engine. Implemented by the host; the engine keeps a plain pointer,
// never deletes it and skips every call while none is registered. Called from engine threads, never
// assumed to be the platform's main thread.
class InertialSensorCallback {
  public:
    virtual ~InertialSensorCallback() = default;

    // Starts delivering motion samples to the engine's intake.
    virtual void startListening() = 0;
    // Stops delivering them.
    virtual void stopListening() = 0;
    // Part of the interface but never used for delivery: samples reach the engine through its intake, so
    // implementations leave this empty.
    virtual void addSensorData(Common::SensorType type, double timestamp, std::vector<float> values,
                               int32_t accuracy) = 0;
};

}  // namespace VelnoraCpp
