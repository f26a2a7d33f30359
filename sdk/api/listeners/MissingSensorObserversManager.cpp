/*
 * Forwards a sensor type to the listeners; with nothing stored, later listeners miss it.
 */
#include "sdk/api/listeners/MissingSensorObserversManager.h"

namespace Velnora {

void MissingSensorObserversManager::notifyValueChanged(EnumSensorType sensorType) {
    notifyDelegates(
        [sensorType](MissingSensorsListener& listener) { listener.sensorNotAvailable(sensorType); });
}

}  // namespace Velnora
