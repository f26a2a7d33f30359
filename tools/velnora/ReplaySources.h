#pragma once

// The recorded sources of a replay: the testing bridge's own sensor, radio and peer replays, or replays of
// this command's own that deliver straight to the engine facade through a FacadeIntake; and the
// simulator's path file.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/models/MercatorZone.h"

namespace VelnoraCpp {
class VelnoraPositioningCpp;
class InertialSensorCallback;
class WirelessCallback;
class BleAdHocCallback;
}  // namespace VelnoraCpp

namespace Velnora {
class VLReplayStatus;
class VLVelnoraSensorsTest;
class VLVelnoraWirelessTest;
class VLVelnoraBleAdsHocTest;
class VLVelnoraLibTesting;
}  // namespace Velnora

namespace Velnora::Tools {

class FacadeIntake;

struct RecordingFiles {
    std::string sensors;
    std::string radio;
    std::optional<std::string> peers;  // default: the radio recording's peer rows
};

class ReplaySources {
  public:
    // Replays of their own feeding `facade`. The replays read their files when the engine starts them;
    // the radio ones load at construction, and the motion recording is scanned at construction for the
    // sensors it carries, which are declared to `facade` (so construct this before the engine starts).
    ReplaySources(VelnoraCpp::VelnoraPositioningCpp& facade, const RecordingFiles& files);
    // The replays of the testing bridge `bridge` (made with `files` as its recordings), which must outlive
    // this object.
    ReplaySources(VLVelnoraLibTesting& bridge, const RecordingFiles& files);
    ~ReplaySources();

    VelnoraCpp::InertialSensorCallback* inertial();
    VelnoraCpp::WirelessCallback* wireless();
    VelnoraCpp::BleAdHocCallback* peers();

    // Engine Unix time minus recording time (ms), once a reader has set the replay clock.
    std::optional<double> recordingOffset_ms() const;
    // True at engine time `now_ms` (Unix ms) when every started reader has reached its recording's end,
    // and the sensor replay has either started and ended or not started by the time of the radio
    // recording's last row.
    bool finished(double now_ms) const;
    // The time of the sensor recording's first row (Unix ms), once it is read.
    std::optional<double> firstSensorRow_ms() const;
    // The rows that the sensor recording delivered, and whether the engine started its replay (it asks
    // for motion data once a location fix has placed it on a property).
    uint64_t sensorRowsDelivered() const;
    bool sensorReplayStarted() const;
    // The count lines of the summary: per recording, the encoding read, rows delivered and passed over
    // (the first few named), rows out of time order; then, for replays of their own, the calls made.
    std::string summary() const;

  private:
    const RecordingFiles files_;
    // Set only for replays of their own, which these own; the pointers below serve both kinds.
    std::unique_ptr<FacadeIntake> intake_;
    std::unique_ptr<VLVelnoraSensorsTest> ownSensors_;
    std::unique_ptr<VLVelnoraWirelessTest> ownWireless_;
    std::unique_ptr<VLVelnoraBleAdsHocTest> ownPeers_;
    VLVelnoraSensorsTest* sensors_ = nullptr;
    VLVelnoraWirelessTest* wireless_ = nullptr;
    VLVelnoraBleAdsHocTest* peers_ = nullptr;
};

// The summary lines of one recording (`what`: "sensor", "radio", "peer") read from `path`.
std::string recordingSummary(const std::string& what, const std::string& path, const VLReplayStatus& status);

// Reads a simulator path file: rows "x,y,property id,building id,floor id" (map metres and ids; empty
// lines and lines starting with "#" skipped). On failure returns nothing with `error` naming file and line.
std::optional<std::vector<VelnoraCpp::MercatorZone>> loadSimulatorPath(const std::string& path,
                                                                       std::string& error);

// How long the simulator walks `path` at `modifier` (1.1 m/s each): the sum over its segments of their
// frames' intervals, in ms, at the current map-to-real factor.
double simulatorWalk_ms(const std::vector<VelnoraCpp::MercatorZone>& path, double modifier);

}  // namespace Velnora::Tools
