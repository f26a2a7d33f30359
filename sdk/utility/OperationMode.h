#pragma once

// The SDK's operation modes, and the current one of the running process. The orchestrator owns the
// current mode (the public API reads and writes it as `VelnoraCoreApi.currentMode`); it is kept here so
// that the settings below the orchestrator (developer settings, location simulation) can switch it.
// Nothing is persisted: every process starts in `Positioning`.

#include <atomic>
#include <cstdint>

namespace Velnora {

enum class OperationMode : int64_t {
    Positioning = 0,
    DataCapture = 1,
    Calibration = 2,
    LocationSimulator = 3
};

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
