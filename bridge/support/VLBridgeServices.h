#pragma once

// What the host bridge needs of the SDK layer above it: the SDK's logger (its entry for the bridge's
// classes) and the settings switches that the bridge obeys. The bridge sits below the SDK and never
// includes it, so the SDK implements this interface and installs it when it starts; until then the bridge
// writes no line and reads every switch as off (the settings' own defaults for these three).

#include <cstdint>
#include <memory>

namespace Velnora {

class VLBridgeServices {
  public:
    virtual ~VLBridgeServices() = default;

    // Whether a line of level `l` (0 verbose to 3 error) would be written now, so that callers format only
    // lines that will be written.
    virtual bool isLogEnabled(int64_t l) const = 0;
    // Writes one line of level `l` for the bridge method whose full name is `f`. `message` is the line's
    // finished text (never a format).
    virtual void log(int64_t l, const char* f, const char* message) const = 0;

    // Settings switches, read from the store at every call.
    virtual bool debugTestModuleEnable() const = 0;
    virtual bool debugDrawTrajectory() const = 0;
    virtual bool postLiveLocationEnabled() const = 0;

    // Installs `services` for the whole process (null uninstalls) and keeps it alive until the process
    // ends. Thread-safe; calls already running keep the services they started with.
    static void install(std::shared_ptr<const VLBridgeServices> services);
    // The installed services, or null.
    static std::shared_ptr<const VLBridgeServices> installed();
    // The installed services, or null, borrowed without a reference count or a lock: valid for the rest
    // of the process (every services object ever installed is kept alive, see VLServiceSlot).
    static const VLBridgeServices* current();

    // Logs a printf-formatted line through the installed services when its level is enabled: the bridge's
    // classes log through this, with their method's full name ("-[VLZone type]") as `f`. Outside text goes
    // in as a "%s" argument, never as the format.
    static void objcP(int64_t l, const char* f, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
};

}  // namespace Velnora
