#pragma once

#include "engine/core/Common.h"
#include "engine/utils/tools/IBeingDestroyed.h"
#include "engine/utils/tools/ILogTag.h"

namespace VelnoraCpp {

// Told when the estimated sampling rate of a sensor kind has moved (the sensor data manager checks every
// 3 seconds). Called on the manager's rate timer thread.
class ISensorSamplingFreqListener : public virtual IBeingDestroyed, public virtual ILogTag {
  public:
    ~ISensorSamplingFreqListener() override = default;

    // The rate of `type` in Hz, averaged since processing started; -1 marks a barometer that delivers
    // only zeros.
    virtual void onSensorSamplingFreqChange(Common::SensorType type, float rate) = 0;
};

}  // namespace VelnoraCpp
