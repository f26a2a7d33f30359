#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/calibration/events/CalibrationSensorEvent.h"
#include "engine/data-sources/data-capture/DataCaptureEventList.h"
#include "engine/data-sources/data-capture/DataCaptureStream.h"
#include "engine/swig-bridge/InertialSensorCallback.h"

namespace CalibrationProto {
class DataCapturePackage;
}  // namespace CalibrationProto

namespace VelnoraCpp {

class DataCaptureManager;
class VelnoraPositioningCpp;

// The sensor stream of a data-capture replay. Registered as the facade's inertial-sensor callback, it
// follows the engine's start and stop requests with one listening flag, tells the facade which sensors
// the recording has, and replays the recorded motion and pressure samples into the facade's
// addSensorData at their recorded moments (on the replay clock) while the engine listens. When the engine
// runs as an iPhone, samples recorded in the engine's units are turned back into an iPhone's units first,
// since the facade converts an iPhone's samples.
//
// Threads: the stream task runs on the queue "DataCaptureInertialSensor:" for a whole pass; the
// listening operations (any engine thread, through the facade) only flip an atomic flag; `initialize`
// and `restart` run on the manager's threads. The events of a pass are an immutable list that the task
// holds.
class DataCaptureInertialSensorCallback : public InertialSensorCallback {
  public:
    static constexpr char kLogTag[] = "DataCaptureInertialSensor:";
    // Tag of the stream task.
    static constexpr char kTaskStream[] = "1";
    // Samples in each unit-detection average.
    static constexpr uint64_t kUnitDetectionWindow = 1000;
    // Unit detection on an iPhone: an average accelerometer magnitude above this says the recording holds
    // m/s² (the engine's units), an average barometer value above the other one that it holds hPa. The
    // facade converts an iPhone's g and kPa into those units, so such samples are turned back first.
    static constexpr float kAccelerometerInEngineUnits = 5.0f;
    static constexpr float kBarometerInEngineUnits = 550.0f;

    using Events = DataCaptureEventList<CalibrationSensorEvent>::Events;

    // `manager` (borrowed, may be null) hears the end of every pass.
    explicit DataCaptureInertialSensorCallback(DataCaptureManager* manager);
    // Stops the stream and waits for its task, which still reports its end to the manager.
    ~DataCaptureInertialSensorCallback() override;

    // ---- The engine's requests (any thread).
    void startListening() override;
    void stopListening() override;
    // Samples do not arrive through here: does nothing.
    void addSensorData(Common::SensorType type, double timestamp, std::vector<float> values,
                       int32_t accuracy) override;

    // ---- The replay (manager's threads).
    // prepare, then startDataTimer.
    void initialize(VelnoraPositioningCpp* facade, const CalibrationProto::DataCapturePackage& package);
    // Stores `facade` (borrowed, may be null: nothing is delivered or declared then), rebuilds the events
    // from the package's sensor events (records of another sensor type are left out), declares the
    // sensors' availability to the facade and gives every event medium accuracy when the recording
    // carries no real one; starts nothing.
    void prepare(VelnoraPositioningCpp* facade, const CalibrationProto::DataCapturePackage& package);
    // Posts one stream task over the prepared events.
    void startDataTimer();
    // Runs the stream again over the same events for a new pass.
    void restart();

    // The prepared events, in replay order; empty before the first preparation.
    std::shared_ptr<const Events> getEvents() const { return events_.get(); }

  private:
    void runStream(const std::shared_ptr<const Events>& events);

    DataCaptureStream stream_;
    std::atomic<bool> listening_{false};
    std::atomic<VelnoraPositioningCpp*> facade_{nullptr};
    DataCaptureManager* const manager_;
    DataCaptureEventList<CalibrationSensorEvent> events_;
};

}  // namespace VelnoraCpp
