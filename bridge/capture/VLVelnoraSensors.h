#pragma once

// The engine's motion capture callback over one live motion core (VLMotionCore): the engine switches the
// capture on and off through it, and asks it at set-up which sensors the device lacks. Samples never come
// back through the adapter: the core's handlers hand them to the bridge's intake.
//
// Threads: any thread; the listening flag is atomic and the core is safe to call from any thread.

#include <atomic>
#include <memory>
#include <vector>

#include "bridge/capture/VLMotionCore.h"
#include "engine/core/Common.h"
#include "engine/swig-bridge/InertialSensorCallback.h"

namespace Velnora {

class VLVelnoraSensors : public VelnoraCpp::InertialSensorCallback {
  public:
    // A core over this machine's stand-in services (VLMotionCore::standInPlatform).
    VLVelnoraSensors();
    // The given core; null: no motion core, so every operation does nothing and no sensor is missing.
    explicit VLVelnoraSensors(std::shared_ptr<VLMotionCore> core);
    // Releases the core.
    ~VLVelnoraSensors() override;

    // The core's startAllSensors and stopAllSensors.
    void startListening() override;
    void stopListening() override;
    // Empty: samples reach the engine through the bridge's intake.
    void addSensorData(VelnoraCpp::Common::SensorType, double, std::vector<float>, int32_t) override {}

    // Whether the engine has asked for motion samples (and not stopped them since).
    bool isListening() const { return listening_; }
    // The core's list of the sensor types the device lacks; empty without a core.
    std::vector<VelnoraCpp::Common::SensorType> getMissedAvailability() const;

  private:
    std::shared_ptr<VLMotionCore> core_;
    std::atomic<bool> listening_{false};
};

}  // namespace Velnora
