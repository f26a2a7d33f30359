#pragma once

// The sensor-data controller: forwards the host's calls to the host bridge, the missing-sensor manager and
// the sensor-accuracy manager, keeping no state of its own. One instance for the process.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/api/controllers/SensorDataControllerInterface.h"

namespace Velnora {

class SensorDataController final : public SensorDataControllerInterface {
  public:
    // The one instance, created on first use (thread-safe), alive until the process ends.
    static SensorDataController& shared();

    std::vector<std::string> getMissingSensors() override;
    std::optional<int64_t> getSensorAccuracy(EnumSensorType sensorType) override;
    void addMissingSensorsListener(std::shared_ptr<MissingSensorsListener> listener) override;
    void removeMissingSensorsListener(const std::shared_ptr<MissingSensorsListener>& listener) override;
    void addSensorAccuracyListener(std::shared_ptr<SensorAccuracyListener> listener,
                                   EnumSensorType sensorType) override;
    void removeSensorAccuracyListener(const std::shared_ptr<SensorAccuracyListener>& listener,
                                      EnumSensorType sensorType) override;

  private:
    SensorDataController();

    SensorAccuracyObserversManager& sensorsManager_;
    MissingSensorObserversManager& missingSensorsManager_;
};

}  // namespace Velnora
