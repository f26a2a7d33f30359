#pragma once

// For tests of the bridge object against the real facade: a private sandbox folder per test process
// with the device information at its defaults, and the bridge set up in one mode without a data-capture
// package or simulator path.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "platform/DispatchQueue.h"
#include "platform/PlatformDevice.h"
#include "platform/PlatformSandbox.h"

namespace VelnoraCpp::TestSupport {

// Sets the bridge up in `mode` (the bridge's mode numbers), as the SDK's start-up does.
inline void setUpBridge(Velnora::VLVelnoraLib& bridge, int64_t mode) {
    bridge.setup_operationMode_dataCaptureID_DataCaptureByteArray_mercatorZoneUserPath_SimulatorspeedModifier(
        0, mode, -1, nullptr, std::nullopt, 0.0f);
}

// While it lives, the platform's sandbox is the empty folder `root()` (named after `name` and the
// process) and the device information answers its defaults; afterwards the global queues, the device
// information and the sandbox are reset and the folder is removed.
class BridgeSandbox {
  public:
    explicit BridgeSandbox(const std::string& name)
        : root_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(root_);
        Velnora::PlatformSandbox::setRoot(root_.string());
        Velnora::PlatformDevice::current().reset();
    }
    ~BridgeSandbox() {
        Velnora::DispatchQueue::resetForTesting();
        Velnora::PlatformDevice::current().reset();
        Velnora::PlatformSandbox::reset();
        std::filesystem::remove_all(root_);
    }
    BridgeSandbox(const BridgeSandbox&) = delete;
    BridgeSandbox& operator=(const BridgeSandbox&) = delete;

    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
};

}  // namespace VelnoraCpp::TestSupport
