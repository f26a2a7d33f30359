#pragma once

// The sensor replay: the engine's inertial callback served from a recording instead of the platform's
// motion services. The first start launches the one reader of the process-lifetime of this object; it
// reads the recording (UTF-16) piece by piece as it plays, and hands each sample to the intake at its
// moment on the replay clock.
// Rows, one sample per line (fields by position):
//   1 type code (1 accelerometer, 2 gyroscope, 3 magnetometer, 4 barometer, 5 gravity; rows of other
//     codes are passed over without waiting), 4 time in nanoseconds, 5 to 7 the values (as many as the
//     row has, at most three; no scaling).
// A sample carries its replay time in Unix nanoseconds and the accuracy code 3 (high for the Android
// device type that a replay declares). While no reader has set the replay clock, the first timed row
// sets it, so that row's moment is now. Lines too short for a time and a value, or whose time has no
// numeric prefix (a header line), are passed over and counted, and never set the clock.
//
// Threads: start and stop are called from engine threads and return at once; the intake is called from
// the reader thread. The destructor stops and joins the reader.

#include <optional>
#include <string>
#include <vector>

#include "bridge/testing/VLReplayIntake.h"
#include "bridge/testing/VLReplayReader.h"
#include "bridge/testing/VLReplayStatus.h"
#include "engine/swig-bridge/InertialSensorCallback.h"

namespace VelnoraCpp {
class VelnoraPositioningCpp;
}

namespace Velnora {

class VLVelnoraSensorsTest : public VelnoraCpp::InertialSensorCallback, public VLReplayStatus {
  public:
    // The accuracy code of every replayed sample.
    static constexpr int32_t kReplayAccuracy = 3;

    // `path`: the recording (default: the resource named by getInertialFileName), loaded when started.
    // `intake` is not owned and must outlive this object.
    explicit VLVelnoraSensorsTest(VLReplayIntake* intake, std::optional<std::string> path = std::nullopt);
    ~VLVelnoraSensorsTest() override;

    // Launches the reader once; later starts change nothing.
    void startListening() override;
    // Changes nothing: the replay runs to the end of its recording.
    void stopListening() override;
    // Does nothing: samples go to the intake.
    void addSensorData(VelnoraCpp::Common::SensorType type, double timestamp, std::vector<float> values,
                       int32_t accuracy) override;

    // The replayed types (1 to 5) that the recording carries: those with a row that has a time and a
    // finite first value, in type order. Reads the whole recording once, on the calling thread; nothing
    // when it cannot be read or carries no such row.
    std::optional<std::vector<VelnoraCpp::Common::SensorType>> recordedTypes() const;
    // Declares to `engine`, through the availability call a host makes for its phone's sensors, each
    // replayed type as present exactly when the recording carries it (a recording without barometer rows
    // replays as a phone without a barometer). Declares nothing when recordedTypes() gives nothing. Call
    // before the engine is initialised, as a host does.
    void declareAvailability(VelnoraCpp::VelnoraPositioningCpp& engine) const;

  private:
    void read(VLReplayReader& reader);

    VLReplayIntake* const intake_;
    const std::optional<std::string> path_;
    VLReplayReader reader_;
};

}  // namespace Velnora
