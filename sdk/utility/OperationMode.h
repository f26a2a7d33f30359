#pragma once

// The SDK's operation modes, and the current one of the running process. The orchestrator owns the
// current mode (the public API reads and writes it as `VelnoraCoreApi.currentMode`); it is kept here so
// that the settings below the orchestrator (developer settings, location simulation) can switch it.
// Nothing is persisted: every process starts in `Positioning`. Modes compare and hash by their value.

#include <atomic>
#include <cstdint>

#include "bridge/converter/VLEnumConverter.h"

namespace Velnora {

enum class OperationMode : int64_t {
    Positioning = 0,
    DataCapture = 1,
    Calibration = 2,
    LocationSimulator = 3
};

// The engine mode that `mode` starts: 1 positioning, 4 data capture, 2 calibration, 5 location simulation.
// No operation mode starts the engine's kiosk mode (3).
constexpr EnumSdkMode engineSdkMode(OperationMode mode) {
    switch (mode) {
        case OperationMode::Positioning:
            return EnumSdkMode::positioning;
        case OperationMode::DataCapture:
            return EnumSdkMode::dataCapture;
        case OperationMode::Calibration:
            return EnumSdkMode::calibration;
        case OperationMode::LocationSimulator:
            return EnumSdkMode::simulator;
    }
    return EnumSdkMode::positioning;  // a value cast from outside the enumeration
}

class VLCurrentOperationMode {
  public:
    VLCurrentOperationMode() = delete;

    // Thread-safe; a write does nothing else (no start-up, no notification).
    static OperationMode get() { return cell().load(); }
    static void set(OperationMode mode) { cell().store(mode); }

  private:
    static std::atomic<OperationMode>& cell() {
        static std::atomic<OperationMode> mode{OperationMode::Positioning};
        return mode;
    }
};

}  // namespace Velnora
