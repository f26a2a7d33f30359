#pragma once

// One run of the engine for the `velnora` command, in one of two forms:
//   - through the host bridge, as a phone's testing build runs it: the testing bridge made by the SDK's
//     switch, with its own replays of the recordings, set up by its testing set-up; the venue directory
//     is the SDK's map-data store and the track recorder gets what the SDK's handlers are handed;
//   - on the facade alone, set up as the testing set-up does (device type 1 with system version "12", a
//     default developer option record), with the venue directory as the host's store and downloads and
//     the track recorder as the engine's blue-dot receiver;
// on the clock that the chosen pace needs:
//   Wall   the wall clock (the recording plays in real time);
//   Scaled a manual clock moved forward `speed` times as fast as the wall clock;
//   Fast   a manual clock stepped from event to event as soon as the engine is idle.
// The manual clocks start at a fixed time, so that with a fixed seed and one worker thread two runs give
// the same output. One session at a time per process (the engine keeps process-wide state).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/models/MercatorZone.h"
#include "engine/utils/tools/EngineClock.h"
#include "tools/velnora/ReplaySources.h"
#include "tools/velnora/SandboxFolder.h"
#include "tools/velnora/Track.h"
#include "tools/velnora/VenueDirectory.h"

namespace VelnoraCpp {
class VelnoraPositioningCpp;
class InertialSensorCallback;
class WirelessCallback;
class BleAdHocCallback;
}  // namespace VelnoraCpp

namespace Velnora {
class VLVelnoraLibTesting;
class VenueMapDataStore;
}  // namespace Velnora

namespace Velnora::Tools {

class ReplayBridgeServices;

enum class Pace { Wall, Scaled, Fast };

struct SessionOptions {
    Pace pace = Pace::Fast;
    double speed = 1.0;               // Scaled: recording seconds per wall second
    std::optional<uint64_t> seed;     // fixes every random engine of the engine
    std::optional<unsigned> threads;  // the most threads an engine pool may use
    bool progress = false;            // a progress line on stderr once the run takes over a second
};

// The Unix time (ms) at which the manual clocks start: 2027-01-01 00:00:00 UTC.
inline constexpr double kManualStartUnix_ms = 1798761600000.0;

class EngineSession {
  public:
    // The engine on the facade alone.
    EngineSession(VenueDirectory& venue, TrackRecorder& track, const SessionOptions& options);
    // The engine through the testing bridge replaying `recordings`. The bridge is the process's shared
    // bridge until the session ends.
    EngineSession(VenueDirectory& venue, TrackRecorder& track, const SessionOptions& options,
                  const RecordingFiles& recordings);
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    VelnoraCpp::VelnoraPositioningCpp& facade();
    // The testing bridge, or null on the facade alone.
    VLVelnoraLibTesting* testingBridge() { return bridge_.get(); }

    // Registers the sources the engine switches on and off (not owned; they must outlive the session).
    void setSources(VelnoraCpp::InertialSensorCallback* inertial, VelnoraCpp::WirelessCallback* wireless,
                    VelnoraCpp::BleAdHocCallback* peers);

    // Positioning mode: initialise (through the bridge: its testing set-up), then start location services.
    void startPositioning();
    // Simulator mode along `path` (points with their zone), then start location services.
    void startSimulator(const std::vector<VelnoraCpp::MercatorZone>& path, float walkSpeedModifier);

    // Lets engine time pass at the session's pace until `done(engine Unix ms)` holds, checked at least
    // once per second of engine time; `progress` (may be empty) gives the figures of the progress line.
    // Returns false when `limit` of engine time passed first.
    bool runUntil(const std::function<bool(double now_ms)>& done, std::chrono::seconds limit,
                  const std::function<std::string()>& progress);

    // Stops location services and lets the engine settle.
    void stop();

    // The engine's Unix time, ms.
    static double now_ms();

  private:
    // The clock, the scheduler and the limits that the options ask for.
    void prepare();
    void pass(std::chrono::milliseconds length);
    // Starts location services and lets the engine settle.
    void startLocationServices();
    // Loads the display data of every building of the venue, as a host that shows the venue's map does
    // once it is set up. The engine's own positioning loads only the positioning data; a building's
    // entrances near the user are looked up in its display data.
    void loadVenueMaps();

    VenueDirectory& venue_;
    SessionOptions options_;
    std::optional<VelnoraCpp::ManualClock> clock_;
    std::unique_ptr<VelnoraCpp::VelnoraPositioningCpp> facade_;
    std::shared_ptr<VLVelnoraLibTesting> bridge_;
    std::shared_ptr<ReplayBridgeServices> services_;
    std::shared_ptr<VenueMapDataStore> store_;
    std::optional<SandboxFolder> sandbox_;  // the bridge's platform folder, through the bridge
    std::chrono::steady_clock::time_point wallStart_;
    VelnoraCpp::EngineClock::time_point engineStart_;
};

}  // namespace Velnora::Tools
