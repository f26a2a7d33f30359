#pragma once

// What the platform tells about the device: the vendor identifier of this installation, the system
// name and version, the device family, the hardware model, the main screen's bounds, the cellular providers
// and the manufacturer. Each value has a default read from the machine and may be replaced (by a host that
// knows better, or a test); `reset` brings the defaults back. Process-wide; every operation may be called
// from any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Common.h"
#include "engine/utils/tools/Mutex.h"

namespace Velnora {

// A rectangle in points (the screen's coordinate unit, not pixels).
struct ScreenBounds {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// One cellular subscription's provider; a provider may not tell its carrier's name.
struct CellularProvider {
    std::optional<std::string> carrierName;
};

class PlatformDevice {
  public:
    // The process-wide device, alive until the process ends.
    static PlatformDevice& current();

    // The vendor identifier: an upper-case UUID text that stays the same for one sandbox
    // (PlatformSandbox) across runs. The first read in a sandbox makes a random one and keeps it in
    // "Library/vendor-identifier"; when it cannot be kept the identifier is logged as lasting this run
    // only. Nothing when a host or test has set none.
    std::optional<std::string> identifierForVendor();
    void setIdentifierForVendor(std::optional<std::string> identifier);

    // The operating system's version text; by default the running kernel's release.
    std::string systemVersion() const;
    void setSystemVersion(std::string version);

    // The operating system's name; by default the running kernel's name ("Linux").
    std::string systemName() const;
    void setSystemName(std::string name);

    // The generic model of the device, its family (on the phone a text such as "iPhone"); by default the
    // empty text: the machine tells no family.
    std::string model() const;
    void setModel(std::string model);

    // The hardware machine identifier (on the phone a text such as "iPhone15,2"); by default the machine
    // field of the system's uname information as modelNameFromMachine reads it ("x86_64", "aarch64"),
    // computed once per process (also when first read from several threads at once), or the empty text
    // when the system does not tell it.
    std::string modelName() const;
    void setModelName(std::string name);
    // The identifier in the bytes of a uname machine field: every non-zero byte of the whole field, in
    // order, each as one character; no lookup turns it into a marketing name.
    static std::string modelNameFromMachine(std::string_view machine);

    // The main screen's bounds in points; by default an empty rectangle (no screen).
    ScreenBounds mainScreenBounds() const;
    void setMainScreenBounds(ScreenBounds bounds);

    // The providers of the cellular subscriptions, in the platform's order; by default none.
    std::vector<CellularProvider> cellularProviders() const;
    void setCellularProviders(std::vector<CellularProvider> providers);

    // The device maker's name, as the engine's analytics record it; by default "Apple", the maker of the
    // platform this SDK declares itself as to the engine (device type 2).
    std::string manufacturer() const;
    void setManufacturer(std::string manufacturer);

    // The motion sensors the device lacks, as engine sensor types (1 accelerometer, 2 gyroscope,
    // 3 magnetometer, 4 barometer, 5 gravity) in a fixed order; by default none: the samples of every
    // sensor come from the host (or a recording) through the bridge's intake.
    std::vector<VelnoraCpp::Common::SensorType> missingMotionSensors() const;
    void setMissingMotionSensors(std::vector<VelnoraCpp::Common::SensorType> sensors);

    // Brings back every default and forgets the identifiers read so far (nothing on disk changes).
    void reset();

  private:
    // `mutex_` guards the members below it. An absent override means the default answers.
    mutable VelnoraCpp::Mutex mutex_;
    std::optional<std::optional<std::string>> vendorIdentifier_ VL_GUARDED_BY(mutex_);
    // The sandbox root and identifier of the last default read, so a changed root reads its own.
    std::string vendorIdentifierRoot_ VL_GUARDED_BY(mutex_);
    std::optional<std::string> sandboxVendorIdentifier_ VL_GUARDED_BY(mutex_);
    std::optional<std::string> systemVersion_ VL_GUARDED_BY(mutex_);
    std::optional<std::string> systemName_ VL_GUARDED_BY(mutex_);
    std::string model_ VL_GUARDED_BY(mutex_);
    std::optional<std::string> modelName_ VL_GUARDED_BY(mutex_);
    ScreenBounds mainScreenBounds_ VL_GUARDED_BY(mutex_);
    std::vector<CellularProvider> cellularProviders_ VL_GUARDED_BY(mutex_);
    std::optional<std::string> manufacturer_ VL_GUARDED_BY(mutex_);
    std::vector<VelnoraCpp::Common::SensorType> missingMotionSensors_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora
