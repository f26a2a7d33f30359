#pragma once

// Tells the host's listeners that a motion sensor is not available; keeps nothing. Nothing in the SDK
// notifies it: `notifyValueChanged` is there for the host.

#include "bridge/converter/VLEnumConverter.h"
#include "sdk/api/listeners/VLListenerManager.h"

namespace Velnora {

class MissingSensorsListener {
  public:
    virtual ~MissingSensorsListener() = default;
    // The sensor of `sensorType` is not available.
    virtual void sensorNotAvailable(EnumSensorType sensorType) = 0;
};

class MissingSensorObserversManager final
    : public VLListenerManager<MissingSensorObserversManager, MissingSensorsListener> {
  public:
    // Calls every listener with `sensorType`.
    void notifyValueChanged(EnumSensorType sensorType);

  private:
    friend class VLListenerManager<MissingSensorObserversManager, MissingSensorsListener>;
    MissingSensorObserversManager() = default;
};

}  // namespace Velnora
