#pragma once

// The platform's motion capture as the engine switches it on and off. This platform has no motion
// hardware of its own: the samples of every sensor come from the host (or a recording) through the
// bridge's intake, so listening only records that the engine wants samples. The sensors the device lacks
// are those PlatformDevice names.
//
// Threads: any thread; the state is atomic.

#include <atomic>
#include <vector>

#include "engine/core/Common.h"
#include "engine/swig-bridge/InertialSensorCallback.h"

namespace Velnora {

class VLVelnoraSensors : public VelnoraCpp::InertialSensorCallback {
  public:
    void startListening() override { listening_ = true; }
    void stopListening() override { listening_ = false; }
    // Empty: samples reach the engine through the bridge's intake.
    void addSensorData(VelnoraCpp::Common::SensorType, double, std::vector<float>, int32_t) override {}

    // Whether the engine has asked for motion samples (and not stopped them since).
    bool isListening() const { return listening_; }
    // The engine sensor types the device lacks, in a fixed order; empty when none.
    std::vector<VelnoraCpp::Common::SensorType> getMissedAvailability() const;

  private:
    std::atomic<bool> listening_{false};
};

}  // namespace Velnora
