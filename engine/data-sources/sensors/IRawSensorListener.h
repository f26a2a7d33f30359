#pragma once

#include "engine/utils/tools/IBeingDestroyed.h"
#include "engine/utils/tools/ILogTag.h"

namespace VelnoraCpp {

class SensorData;

// Receives the motion and pressure samples that the sensor intake accepts, for the sensor types the
// listener registered for (SensorDataListeningState). Called on the feeding thread for raw samples and on
// a smoothing queue for smoothed ones, at up to the platform's sample rate: implementations return
// quickly or copy the sample and post their work. The sample is valid only during the call.
class IRawSensorListener : public virtual IBeingDestroyed, public virtual ILogTag {
  public:
    ~IRawSensorListener() override = default;

    // One accepted sample of a sensor type this listener registered for.
    virtual void onRawSensorData(const SensorData& sample) = 0;
};

}  // namespace VelnoraCpp
