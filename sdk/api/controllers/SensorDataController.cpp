/*
 * Gives the host one access point to two observer managers and the bridge. Listener registration
 * and accuracy reads go to the managers, while the list of missing sensors comes straight from the
 * bridge, not from the manager that notifies about it.
 */
#include "sdk/api/controllers/SensorDataController.h"

#include <utility>

#include "bridge/wrapper/VLVelnoraLib.h"

namespace Velnora {

SensorDataController& SensorDataController::shared() {
    // Allocated once and never deleted, so no destructor runs at process exit and late callers
    // still find a valid object.
    static SensorDataController* const instance = new SensorDataController();
    return *instance;
}

SensorDataController::SensorDataController()
    : sensorsManager_(SensorAccuracyObserversManager::shared()),
      missingSensorsManager_(MissingSensorObserversManager::shared()) {}

std::vector<std::string> SensorDataController::getMissingSensors() {
    // Asked anew on each call; nothing is cached here.
    return VLVelnoraLib::sharedInstance()->getMissingSensors();
}

std::optional<int64_t> SensorDataController::getSensorAccuracy(EnumSensorType sensorType) {
    return sensorsManager_.getSensorAccuracy(sensorType);
}

void SensorDataController::addMissingSensorsListener(std::shared_ptr<MissingSensorsListener> listener) {
    missingSensorsManager_.addDelegate(std::move(listener));
}

void SensorDataController::removeMissingSensorsListener(
    const std::shared_ptr<MissingSensorsListener>& listener) {
    missingSensorsManager_.removeDelegate(listener);
}

void SensorDataController::addSensorAccuracyListener(std::shared_ptr<SensorAccuracyListener> listener,
                                                     EnumSensorType sensorType) {
    sensorsManager_.addDelegate(std::move(listener), sensorType);
}

void SensorDataController::removeSensorAccuracyListener(
    const std::shared_ptr<SensorAccuracyListener>& listener, EnumSensorType sensorType) {
    // Each call names one sensor type, so a listener added for two types takes two calls to
    // remove.
    sensorsManager_.removeDelegate(listener, sensorType);
}

}  // namespace Velnora
